/*
 * Converts one promoted-game record to JSON and back. Writing puts out every field under a fixed
 * key. Reading starts from a default record and overwrites a field only when its key holds the
 * expected type, so one bad field does not spoil the others.
 */
#include "crosspromo/CrossPackageNeed.h"

namespace game {

namespace {

void Take(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

nlohmann::ordered_json CrossPackageNeed::ToJson() const {
    nlohmann::ordered_json j;
    j["package_name"] = package_name;
    j["platform"] = platform;
    j["status"] = status;
    j["game_name"] = game_name;
    j["desc"] = desc;
    j["game_download_url"] = game_download_url;
    j["gif_download_url"] = gif_download_url;
    j["download_url"] = download_url;
    j["adjust_name"] = adjust_name;
    return j;
}

CrossPackageNeed CrossPackageNeed::FromJson(const nlohmann::json& j) {
    CrossPackageNeed p;
    if (!j.is_object()) return p;
    Take(j, "package_name", p.package_name);
    Take(j, "platform", p.platform);
    // Read as 64 bits first and kept only if it fits an int: 3000000000 leaves status at 0 instead
    // of being cut to a wrong number.
    if (auto it = j.find("status"); it != j.end() && it->is_number_integer()) {
        auto v = it->get<long long>();
        if (v >= INT32_MIN && v <= INT32_MAX) p.status = static_cast<int>(v);
    }
    Take(j, "game_name", p.game_name);
    Take(j, "desc", p.desc);
    Take(j, "game_download_url", p.game_download_url);
    Take(j, "gif_download_url", p.gif_download_url);
    Take(j, "download_url", p.download_url);
    Take(j, "adjust_name", p.adjust_name);
    return p;
}

}  // namespace game
