/*
 * Turns an event name into its attribution token by searching the events that ConfigManager
 * loaded.
 */
#include "data/AdjustEventID.h"

#include <set>

#include "data/ConfigManager.h"
#include "platform/log/Log.h"

namespace game {

const std::map<std::string, std::string>& AdjustEventID::eventdic() {
    return ConfigManager::getInstance().adjust.events;
}

std::optional<std::string> AdjustEventID::Token(const std::string& name) {
    const auto& dic = eventdic();
    auto it = dic.find(name);
    // A token configured as empty text counts as absent.
    if (it != dic.end() && !it->second.empty()) return it->second;
    // Survives ResetInstance, so a reloaded configuration doesn't repeat the message.
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        platform::Log::Info("attribution event \"" + name +
                            "\" has no token in the configuration; not tracked");
    return std::nullopt;
}

}  // namespace game
