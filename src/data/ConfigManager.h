#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace game {

// The service settings shipped in the assets folder ("Kestrel010-Android.json"): product facts,
// the attribution service's id and event tokens, the ad network's keys. Read once, on first use.
// A missing or malformed file is reported in the log; the groups then stay empty and not Vaild,
// so features that need a token track nothing and the game goes on.
class ConfigManager {
public:
    static constexpr const char* kFileName = "Kestrel010-Android.json";

    struct Basic {
        std::string Version, BIName, Platform, GameName, PackageName;
    };
    struct Adjust {
        bool Vaild = false;
        std::string AppID;
        std::map<std::string, std::string> events;  // event name -> token
    };
    struct IronSrc {
        bool Vaild = false;
        std::string AppID;
    };
    struct Max {
        bool Vaild = false;
        std::string SdkKey, InterstitialAdUnitId, RewardedAdUnitId;
    };

    Basic basic;
    Adjust adjust;
    IronSrc ironsrc;
    Max max;

    static ConfigManager& getInstance();
    static void ResetInstance();  // tests: the next getInstance reads the file again

    // Reads and parses the file `path` (relative to the assets folder). Returns false, with the
    // reason in the log, when the file is missing or not a JSON object; the groups are then empty.
    // `password` is accepted for callers of the file's encrypted form, which no build uses.
    bool load(const std::string& path, const std::optional<std::string>& password = std::nullopt);
    // Parses configuration text; `where` names its origin in messages.
    bool loadText(const std::string& text, const std::string& where);
    bool loaded() const { return loaded_; }

    // The text of a file in the read-only assets folder, or none (logged) when it cannot be read.
    static std::optional<std::string> StreamingAssetsLoad(const std::string& path);

private:
    bool loaded_ = false;
    static std::unique_ptr<ConfigManager> instance;
};

}  // namespace game
