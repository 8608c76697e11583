/*
 * Converts an AudioType to its text name and back through kAudioTypeNames, whose order must match
 * the enum's values. An out-of-range value gives an empty view and an unknown name gives nullopt.
 */
#include "services/AudioType.h"

#include <string>
#include <unordered_map>

namespace game {

std::string_view AudioTypeName(AudioType type) {
    int v = static_cast<int>(type);
    return v >= 0 && v < kAudioTypeCount ? kAudioTypeNames[v] : std::string_view();
}

std::optional<AudioType> ParseAudioType(std::string_view name) {
    static const std::unordered_map<std::string_view, AudioType> byName = [] {
        std::unordered_map<std::string_view, AudioType> m;
        for (int i = 0; i < kAudioTypeCount; ++i) m.emplace(kAudioTypeNames[i], static_cast<AudioType>(i));
        return m;
    }();
    auto it = byName.find(name);
    if (it == byName.end()) return std::nullopt;
    return it->second;
}

}  // namespace game
