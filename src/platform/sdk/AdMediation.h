#pragma once

#include <functional>
#include <string>

namespace platform {

// The ad-mediation SDK's rewarded-video unit and consent flow, as the game uses them.
//
// This build has no ad network: what sits behind these calls is a small simulation. A load
// answers after `loadSeconds` of real time; a shown "video" is whatever the presenter puts on
// screen (the game shows a sponsor card of its own art) and, without a presenter, plays for
// `videoSeconds` unseen and earns its reward. Loads or shows can be told to fail, and the consent
// dialog state reported at initialisation is a setting, so every path of the caller can be seen.
// Callbacks arrive once each, on the main thread at the start of a frame, in the real SDK's
// order: displayed, then (watched to the end) reward received, then hidden.
class AdMediation {
public:
    enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };
    struct SdkConfiguration {
        ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    };

    // What the simulation does. `Fill::None` never answers a load (no video ever arrives).
    enum class Fill { Normal, FailLoads, FailShows, None };
    struct Simulation {
        Fill fill = Fill::Normal;
        ConsentDialogState consent = ConsentDialogState::DoesNotApply;
        float initSeconds = 0.1f;
        float loadSeconds = 1.5f;
        float videoSeconds = 15.f;
        int loadErrorCode = 204;  // "no fill"
        int showErrorCode = -23;  // "fullscreen ad already showing / failed to present"
    };
    static Simulation& Settings();

    // Callbacks; empty ones are skipped.
    struct Callbacks {
        std::function<void(const SdkConfiguration&)> onSdkInitialized;
        std::function<void(const std::string& unit)> onRewardedAdLoaded;
        std::function<void(const std::string& unit, int errorCode)> onRewardedAdLoadFailed;
        std::function<void(const std::string& unit, int errorCode)> onRewardedAdFailedToDisplay;
        std::function<void(const std::string& unit)> onRewardedAdDisplayed;
        std::function<void(const std::string& unit)> onRewardedAdClicked;
        std::function<void(const std::string& unit)> onRewardedAdHidden;
        std::function<void(const std::string& unit, const std::string& label, int amount)>
            onRewardedAdReceivedReward;
    };
    static Callbacks& Events();

    // Puts a video on screen for `seconds` of real time and calls `done(watchedToEnd)` once when it
    // closes. Returns false when it cannot show anything (then the video plays unseen).
    using Presenter = std::function<bool(float seconds, std::function<void(bool watchedToEnd)> done)>;
    static void SetPresenter(Presenter presenter);

    static void SetSdkKey(const std::string& key);
    static void InitializeSdk();
    static bool IsInitialized();
    static void SetIsAgeRestrictedUser(bool restricted);
    static void SetDoNotSell(bool doNotSell);
    static void SetHasUserConsent(bool consent);
    static bool HasUserConsent();  // last value given; false before any

    static void LoadRewardedAd(const std::string& unit);
    static bool IsRewardedAdReady(const std::string& unit);
    static void ShowRewardedAd(const std::string& unit);
    static bool IsShowing();

    // Loads asked for so far (what the simulation was told to do, for checks).
    static int LoadRequests();
    // Forgets every load, show, callback and setting (tests, shutdown).
    static void Reset();
};

}  // namespace platform
