/*
 * Fills one shared settings object from JSON text and command-line flags, then passes part of it
 * on to the platform layer. A table pairs JSON keys with string members, so one loop checks and
 * stores the file values, while flags go through their own branch with the same value checks.
 * Sources overwrite each other in the order they are applied: the assets file, the data file, then
 * the flags. A refused value leaves the member as the earlier source set it. ApplyToPlatform
 * copies values out at the moment it is called, so later changes to the object reach the platform
 * only through another call.
 */
#include "services/DeploymentSettings.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/IOHelper.h"
#include "platform/io/Echo.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/os/Device.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/DeepLinkPlugin.h"

namespace game {

namespace {

// One JSON key and the string member it fills. A bool such as offline does not fit the member
// type, and deeplink has no row, so in a file either key is only warned about as unknown.
struct Field {
    const char* key;
    std::string DeploymentSettings::*member;
    // When true, a non-empty value must pass IsHttpAddress. Empty is accepted because it switches
    // the service off.
    bool address;
};

// The event log posts to <base> and <base>online_time/: the base must end in "/event/".
bool IsEventBase(std::string_view v) {
    constexpr std::string_view kEnd = "/event/";
    return v.size() >= kEnd.size() && v.substr(v.size() - kEnd.size()) == kEnd;
}

// "line 3, column 5" of a byte offset (counted from 1) into the text.
const Field kFields[] = {
    {"event_server", &DeploymentSettings::event_server, true},
    {"cross_server", &DeploymentSettings::cross_server, true},
    {"App_name", &DeploymentSettings::App_name, false},
    {"App_Name", &DeploymentSettings::App_Name, false},
    {"package_name", &DeploymentSettings::package_name, false},
    {"ad_sdk_key", &DeploymentSettings::ad_sdk_key, false},
    {"ad_rewarded_unit_id", &DeploymentSettings::ad_rewarded_unit_id, false},
    {"ad_interstitial_unit_id", &DeploymentSettings::ad_interstitial_unit_id, false},
    {"save_key", &DeploymentSettings::save_key, false},
    {"advertising_id", &DeploymentSettings::advertising_id, false},
    {"store_page", &DeploymentSettings::store_page, true},
    {"ad_simulation", &DeploymentSettings::ad_simulation, false},
    {"ad_consent", &DeploymentSettings::ad_consent, false},
};

// Empty counts as valid here and in IsConsent, so a later source can put the default back.
bool IsAdMode(std::string_view v) { return v.empty() || v == "fail-load" || v == "fail-show" || v == "none"; }
bool IsConsent(std::string_view v) {
    return v.empty() || v == "unknown" || v == "applies" || v == "does-not-apply";
}

}  // namespace

DeploymentSettings& DeploymentSettings::Instance() {
    static DeploymentSettings s;
    return s;
}

// Assigning a fresh object resets the flag-only members too, but values already handed over by
// ApplyToPlatform stay in force there.
void DeploymentSettings::Clear() { *this = DeploymentSettings(); }

bool DeploymentSettings::IsHttpAddress(std::string_view s) {
    auto rest = s.substr(0, 7) == "http://"    ? s.substr(7)
                : s.substr(0, 8) == "https://" ? s.substr(8)
                                               : s.substr(0, 0);
    if (rest.empty() || rest.front() == '/') return false;
    // Refuses spaces, control characters and DEL anywhere in the address. The loop variable must
    // be unsigned: where char is signed, bytes of 0x80 and up would be negative and be refused as
    // well.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool DeploymentSettings::Load() {
    bool ok = LoadFile(platform::Paths::AssetsPath() + "/settings.json", true);
    // The call stands before "&& ok" so that the data file is read even when the assets file
    // failed.
    ok = LoadFile(platform::Paths::PersistentDataPath() + "/settings.json", false) && ok;
    return ok;
}

bool DeploymentSettings::LoadFile(const std::string& path, bool required) {
    // A folder or an unreadable file in the settings' place is reported, never thrown.
    std::error_code ec;
    // Only the optional file may be absent without a message; a missing required one goes on to
    // the read, which fails and is logged.
    if (!required && !std::filesystem::exists(path, ec)) return true;
    std::string error;
    auto text = platform::File::ReadAllText(path, &error);
    if (!text) {
        platform::Log::Error("settings: " + error + "; " +
                             (required ? "using built-in defaults" : "ignored"));
        return false;
    }
    return LoadText(*text, path);
}

// Text that does not parse, or is no object, changes nothing. After that each key stands alone:
// good values are stored even when others are refused, and false means at least one was.
bool DeploymentSettings::LoadText(const std::string& text, const std::string& where) {
    platform::Json::Failure syntax;
    auto parsed = platform::Json::Parse(text, &syntax);
    if (!parsed) {
        platform::Log::Error("settings: " + where + ": " + syntax.Where() + ": " + syntax.problem +
                             "; ignored");
        return false;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        platform::Log::Error("settings: " + where + " is not a JSON object; ignored");
        return false;
    }
    bool ok = true;
    // An unknown key is only a warning and leaves ok true.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();  // a named reference: clang 14 cannot capture bindings
        if (std::none_of(std::begin(kFields), std::end(kFields),
                         [&](const Field& f) { return key == f.key; }))
            platform::Log::Warning("settings: " + where + ": unknown key " + platform::Quoted(key, '"') +
                                   "; ignored");
    }
    for (const auto& f : kFields) {
        auto it = j.find(f.key);
        // An absent key keeps its earlier value, whereas a key present with "" overwrites it with
        // empty.
        if (it == j.end()) continue;
        if (!it->is_string()) {
            platform::Log::Error("settings: " + where + ": \"" + f.key + "\" must be text; ignored");
            ok = false;
            continue;
        }
        std::string v = it->get<std::string>();
        if (f.address && !v.empty() && !IsHttpAddress(v)) {
            platform::Log::Error("settings: " + where + ": \"" + f.key +
                                 "\" is not an http(s) address; ignored");
            ok = false;
            continue;
        }
        if (f.member == &DeploymentSettings::event_server && !v.empty() && !IsEventBase(v)) {
            platform::Log::Error("settings: " + where +
                                 ": \"event_server\" does not end in \"/event/\"; ignored");
            ok = false;
            continue;
        }
        if ((f.member == &DeploymentSettings::ad_simulation && !IsAdMode(v)) ||
            (f.member == &DeploymentSettings::ad_consent && !IsConsent(v))) {
            platform::Log::Error("settings: " + where + ": \"" + f.key + "\" has no value " +
                                 platform::Quoted(v, '"') + "; ignored");
            ok = false;
            continue;
        }
        this->*f.member = std::move(v);
    }
    return ok;
}

// The result says only whether the flag is known. A refused value also returns true, so the caller
// has to look at error, and the setting stays unchanged.
bool DeploymentSettings::ApplyFlag(std::string_view flag, std::string_view value, std::string& error) {
    error.clear();
    if (flag == "--offline") {
        offline = true;
        return true;
    }
    if (flag == "--ads" || flag == "--ad-consent") {
        const bool ads = flag == "--ads";
        if (ads ? !IsAdMode(value) : !IsConsent(value)) {
            error = std::string(flag) + ": " + platform::Quoted(value, '"') + " is not " +
                    (ads ? "fail-load, fail-show or none" : "unknown, applies or does-not-apply");
            return true;
        }
        (ads ? ad_simulation : ad_consent) = std::string(value);
        return true;
    }
    std::string* target = flag == "--event-server"   ? &event_server
                          : flag == "--cross-server" ? &cross_server
                          : flag == "--deeplink"     ? &deeplink
                          : flag == "--store-page"   ? &store_page
                                                     : nullptr;
    if (!target) return false;
    // The launch link is exempt because it may use a scheme other than http.
    if (target != &deeplink && !value.empty() && !IsHttpAddress(value)) {
        error = std::string(flag) + ": " + platform::Quoted(value, '"') + " is not an http(s) address";
        return true;
    }
    if (target == &event_server && !value.empty() && !IsEventBase(value)) {
        error = "--event-server: " + platform::Quoted(value, '"') + " does not end in \"/event/\"";
        return true;
    }
    *target = std::string(value);
    return true;
}

const std::vector<std::pair<std::string, std::string>>& DeploymentSettings::FlagHelp() {
    // This list is separate from the branches in ApplyFlag, so a new flag has to be added in both
    // places.
    static const std::vector<std::pair<std::string, std::string>> help = {
        {"--event-server URL", "event server base address, ending in /event/ (empty: off)"},
        {"--cross-server URL", "cross-promotion server base address (empty: off)"},
        {"--deeplink URI", "the link the game was opened with"},
        {"--store-page URL", "store base address the rate prompt opens (empty: logged only)"},
        {"--ads MODE", "simulated ad network: fail-load, fail-show or none (no video ever loads)"},
        {"--ad-consent STATE", "simulated consent: unknown, applies or does-not-apply (default)"},
        {"--offline", "the device reports no internet connection"},
    };
    return help;
}

// A refused save key makes the result false but does not stop the remaining settings from being
// handed over.
bool DeploymentSettings::ApplyToPlatform() const {
    bool ok = true;
    if (!save_key.empty()) {
        std::string error;
        if (!IOHelper::SetKey(save_key, &error)) {
            // The key itself is never written to the log.
            platform::Log::Error("settings: \"save_key\" refused (" + error + "); the build's key stays");
            ok = false;
        }
    }
    platform::DeepLinkPlugin::SetLaunchUri(deeplink);
    platform::Device::SetAdvertisingIdentifier(advertising_id);
    platform::Device::SetForcedOffline(offline);
    using platform::AdMediation;
    auto& sim = AdMediation::Settings();
    // Empty falls through to Normal, and in the consent choice below to DoesNotApply, the same as
    // "does-not-apply".
    sim.fill = ad_simulation == "fail-load"   ? AdMediation::Fill::FailLoads
               : ad_simulation == "fail-show" ? AdMediation::Fill::FailShows
               : ad_simulation == "none"      ? AdMediation::Fill::None
                                              : AdMediation::Fill::Normal;
    sim.consent = ad_consent == "unknown"   ? AdMediation::ConsentDialogState::Unknown
                  : ad_consent == "applies" ? AdMediation::ConsentDialogState::Applies
                                            : AdMediation::ConsentDialogState::DoesNotApply;
    return ok;
}

}  // namespace game
