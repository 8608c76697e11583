#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace game {

// One promoted game, as the cross-promotion server sends it and as the state file stores it.
struct CrossPackageNeed {
    std::string package_name;
    std::string platform;
    int status = 0;
    std::string game_name;
    std::string desc;
    std::string game_download_url;
    std::string gif_download_url;
    std::string download_url;
    std::string adjust_name;

    // Keys in this order, as the state file keeps them.
    nlohmann::ordered_json ToJson() const;
    // Tolerant of what a server may send: a missing or mistyped field keeps its default.
    static CrossPackageNeed FromJson(const nlohmann::json& j);
};

}  // namespace game
