#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The deployment's settings: server addresses, the names the servers know this game by, the
// package id, the ad keys and the save-key override. Read from <assets>/settings.json, then
// <data>/settings.json (only the keys it has), then the command-line flags. An empty address
// switches that service off.
class DeploymentSettings {
public:
    static DeploymentSettings& Instance();

    std::string event_server;  // base address ending in "/event/"
    std::string cross_server;  // base address of the cross-promotion server
    std::string App_name;      // the display name sent to the event server
    std::string App_Name;      // this game's name as the cross-promotion server knows it
    std::string package_name;  // this game's store package id
    std::string ad_sdk_key;
    std::string ad_rewarded_unit_id;
    std::string ad_interstitial_unit_id;
    std::string save_key;        // replaces the build's save-file key when not empty; never logged
    std::string advertising_id;  // desktop stand-in for the device's advertising identifier
    std::string deeplink;        // the launch link (--deeplink)
    std::string store_page;      // the store's base address for the rate prompt; empty: only logged
    // The simulated ad network (--ads, --ad-consent): "" or "fail-load", "fail-show", "none";
    // "" or "unknown", "applies", "does-not-apply".
    std::string ad_simulation;
    std::string ad_consent;
    bool offline = false;  // --offline: the device reports no internet

    // Reads both files; a bad file or value gets one error line naming the file and key and is
    // ignored. Returns false when something was rejected (the game goes on).
    bool Load();
    bool LoadFile(const std::string& path, bool required);
    bool LoadText(const std::string& text, const std::string& where);

    // The flags this class understands: --event-server URL, --cross-server URL, --deeplink URI,
    // --store-page URL, --ads MODE, --ad-consent STATE, --offline (no value).
    // True when `flag` is one of them; `error` is set when its value is refused.
    bool ApplyFlag(std::string_view flag, std::string_view value, std::string& error);
    static const std::vector<std::pair<std::string, std::string>>& FlagHelp();

    // Hands the settings to the services below the game: the save-key override (refused with
    // an error when it is not 32 ASCII characters), the launch link, the desktop advertising id,
    // the ad simulation and the forced offline state.
    // Call once at start-up, after Load() and the flags, before the start-up scene is built.
    bool ApplyToPlatform() const;

    static bool IsHttpAddress(std::string_view s);
    void Clear();
};

}  // namespace game
