/*
 * Reads the shipped JSON settings and copies them as text into four groups of plain members that
 * other code reads directly. The first getInstance call creates the single object and runs load,
 * which fetches the asset and hands its text to loadText. That step clears the groups, checks the
 * syntax and then fills them. Read and parse failures, as well as absent members, are reported in
 * the log and leave the affected settings empty.
 */
#include "data/ConfigManager.h"

#include <nlohmann/json.hpp>

#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

namespace game {

using platform::Log;

std::unique_ptr<ConfigManager> ConfigManager::instance;

namespace {

// Every value is taken as text: strings as they are, numbers and booleans as their JSON text.
std::string AsText(const nlohmann::json& v) {
    // Strings must not go through dump, which would keep their quotes; the number 12 becomes 12
    // and true becomes true.
    if (v.is_string()) return v.get<std::string>();
    // A null reads as empty text instead of the word null. Since the member exists, Member gives
    // no warning for it.
    if (v.is_null()) return {};
    return v.dump();
}

// The member `key` of `obj` as text; a missing member is reported and reads as empty.
std::string Member(const nlohmann::json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        Log::Warning("config " + where + ": member \"" + key + "\" is missing");
        return {};
    }
    return AsText(*it);
}

}  // namespace

ConfigManager& ConfigManager::getInstance() {
    if (!instance) {
        // The object stays in place even when load fails, so the file is tried once and not again
        // on each call.
        instance = std::make_unique<ConfigManager>();
        instance->load(kFileName);
    }
    return *instance;
}

// References taken earlier, including the map returned by AdjustEventID::eventdic, dangle after
// this.
void ConfigManager::ResetInstance() { instance.reset(); }

std::optional<std::string> ConfigManager::StreamingAssetsLoad(const std::string& path) {
    const std::string full = platform::Paths::AssetsPath() + "/" + path;
    std::string error;
    auto text = platform::File::ReadAllText(full, &error);
    if (!text) Log::Error("config: " + error);
    return text;
}

bool ConfigManager::load(const std::string& path, const std::optional<std::string>& /*password*/) {
    auto text = StreamingAssetsLoad(path);
    if (!text) {
        Log::Error("config " + path + ": not available; attribution and ad settings stay empty");
        return false;
    }
    return loadText(*text, path);
}

bool ConfigManager::loadText(const std::string& text, const std::string& where) {
    // Clearing comes before parsing so that malformed text can't leave old settings behind. It
    // also keeps event names of an earlier load from mixing with the new ones, since the loop
    // below only adds or overwrites entries.
    basic = {};
    adjust = {};
    ironsrc = {};
    max = {};
    loaded_ = false;
    platform::Json::Failure syntax;
    auto parsed = platform::Json::Parse(text, &syntax);
    if (!parsed) {
        Log::Error("config " + where + ": " + syntax.Where() + ": not valid JSON (" + syntax.problem +
                   "); attribution and ad settings stay empty");
        return false;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        Log::Error("config " + where + ": expected a JSON object; attribution and ad settings stay empty");
        return false;
    }
    basic.Version = Member(j, "version", where);
    basic.BIName = Member(j, "bi_name", where);
    basic.Platform = Member(j, "platform", where);
    basic.GameName = Member(j, "game_name", where);
    basic.PackageName = Member(j, "package_name", where);

    auto libs = j.find("libs");
    if (libs != j.end() && libs->is_object()) {
        // Vaild records that the group's object is present, not that its members are filled: an
        // empty "adjust" object still sets it, with a warning for app_id and one for events.
        if (auto a = libs->find("adjust"); a != libs->end() && a->is_object()) {
            adjust.Vaild = true;
            adjust.AppID = Member(*a, "app_id", where + " libs.adjust");
            auto ev = a->find("events");
            if (ev != a->end() && ev->is_object()) {
                for (auto it = ev->begin(); it != ev->end(); ++it)
                    adjust.events[it.key()] = AsText(it.value());
            } else {
                Log::Warning("config " + where + ": libs.adjust.events is missing; no event will be tracked");
            }
        }
        if (auto s = libs->find("ironsrc"); s != libs->end() && s->is_object()) {
            ironsrc.Vaild = true;
            ironsrc.AppID = Member(*s, "app_id", where + " libs.ironsrc");
        }
        if (auto m = libs->find("max"); m != libs->end() && m->is_object()) {
            max.Vaild = true;
            // The file stores this key under "app_id", as it does for the other two groups.
            max.SdkKey = Member(*m, "app_id", where + " libs.max");
            max.InterstitialAdUnitId = Member(*m, "interstitial_ad_unit_id", where + " libs.max");
            max.RewardedAdUnitId = Member(*m, "rewarded_ad_unit_id", where + " libs.max");
        }
    } else {
        Log::Warning("config " + where + ": no \"libs\" object; attribution and ad settings stay empty");
    }
    // Reached without a "libs" object too: loaded() tells only that the text was a JSON object.
    loaded_ = true;
    return true;
}

}  // namespace game
