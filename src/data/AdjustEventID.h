#pragma once
#include <map>
#include <optional>
#include <string>

namespace game {

// The attribution event tokens by event name, as the configuration file lists them.
class AdjustEventID {
public:
    // The configuration's own map (empty when the file is missing or has no events).
    static const std::map<std::string, std::string>& eventdic();
    // The token of `name`, or none; a missing name is logged once per name.
    static std::optional<std::string> Token(const std::string& name);
};

}  // namespace game
