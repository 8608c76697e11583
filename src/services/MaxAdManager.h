#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/EventTypeEnum.h"
#include "core/UIBase.h"
#include "data/MyEnemyData.h"
#include "platform/routine/Routine.h"

namespace game {

// The one gateway to the ad-mediation SDK: initialises it (asking for consent where it applies),
// keeps one rewarded video loaded, shows it with the game clock, music and level ambience
// stopped, and turns the request code left in GameManager.WhitchAd into the reward's event when
// a video closes after its reward.
class MaxAdManager : public UIBase {
public:
    static inline MaxAdManager* instance = nullptr;

    std::string MaxSdkKey;
    std::string RewardedAdUnitId;
    bool isGetReward = false;
    int rewardedRetryAttempt = 0;

    // The level's ambient loop: paused (true) while a video is on screen, played again (false)
    // after. Handed in at start-up; the level scenes live above this folder.
    static inline std::function<void(bool pause)> levelAmbience;

    // What a request code raises after a watched video, and its event-log label.
    struct Reward {
        EventTypeEnum event;
        std::optional<MyEnemyData::Food> food;  // for AddCanFood
        const char* label;
    };
    static std::optional<Reward> RewardFor(int code);
    // Seconds before the reload after the n-th consecutive failed load: 2^min(6, n).
    static float RetryDelay(int attempt);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowRewardedAd();
    void InitializeAD();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void SetHasUserConsent(bool allow);

    bool adsInitialized() const { return adsInitialized_; }
    bool waitingForConsent() const { return waitingForConsent_; }

private:
    void OnSdkInitialized(int consentDialogState);
    void OnRewardedAdLoaded();
    void OnRewardedAdLoadFailed(int errorCode);
    void OnRewardedAdFailedToDisplay(int errorCode);
    void OnRewardedAdHidden();
    void OnRewardedAdReceivedReward();
    void RestoreGame();
    platform::Routine RetryCR(float seconds);

    bool listening_ = false, adsInitialized_ = false, waitingForConsent_ = false, callbacksSet_ = false;
    platform::RoutineHandle retry_;
};

}  // namespace game
