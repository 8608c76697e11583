/*
 * Runs rewarded videos from SDK start-up to paying the reward. Start initialises the SDK,
 * OnSdkInitialized settles consent, and InitializeRewardedAds hooks the ad callbacks and requests
 * the first video. GameManager::ShowRewardAD stores which reward is wanted in WhitchAd, and
 * ShowRewardedAd stops the game and shows the video. The reward callback only sets isGetReward;
 * the hidden callback pays out by WhitchAd, and RestoreGame sets the game going again. Another
 * video is requested after each close or failed display.
 */
#include "services/MaxAdManager.h"

#include <algorithm>
#include <cmath>

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "data/DataManager.h"
#include "data/SaveData.h"
#include "platform/log/Log.h"
#include "platform/os/Device.h"
#include "platform/scene/Ref.h"
#include "platform/sdk/AdMediation.h"
#include "platform/time/Time.h"
#include "services/AudioManager.h"
#include "services/DeploymentSettings.h"
#include "services/LogServerManager.h"

namespace game {

using platform::AdMediation;
using platform::Log;

namespace {

bool AllOf(const std::string& s, size_t n, bool (*ok)(char)) {
    return s.size() == n && std::all_of(s.begin(), s.end(), ok);
}
// The cast matters: passing a negative char to isalnum is undefined behaviour.
bool KeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool HexChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Usable before the game's data exists: without a DataManager, or without a text for the id, the
// English fallback is shown.
std::string Text(const char* id, const char* fallback) {
    if (DataManager::HasInstance())
        if (auto t = DataManager::Instance().GetLocalText(id)) return *t;
    return fallback;
}

}  // namespace

// Turns the code kept in WhitchAd into the event to broadcast. Only 7, 11 and 12 carry a food: 11,
// for example, gives AddCanFood with can_mutton. The label goes to LogRewardAd, and an unknown
// code yields nullopt, so nothing is paid or logged.
std::optional<MaxAdManager::Reward> MaxAdManager::RewardFor(int code) {
    using E = EventTypeEnum;
    using F = MyEnemyData::Food;
    switch (code) {
        case 1:
            return Reward{E::AdDoubleLevelReward, std::nullopt, "关卡双倍"};
        case 2:
            return Reward{E::AdRespawn, std::nullopt, "关卡复活"};
        case 3:
            return Reward{E::AdRefreshTrophy, std::nullopt, "刷新奖杯"};
        case 4:
            return Reward{E::AdFreeWeapon, std::nullopt, "免费武器"};
        case 5:
            return Reward{E::AdOnlineRevenue, std::nullopt, "在线收益"};
        case 6:
            return Reward{E::AdFreeMoney, std::nullopt, "商城金钱"};
        case 7:
            return Reward{E::AddCanFood, F::can_vegetables, "添加罐头1"};
        case 8:
            return Reward{E::AdRookieWeapon, std::nullopt, "新手武器"};
        case 9:
            return Reward{E::AdLuckyWheel, std::nullopt, "幸运转盘"};
        case 10:
            return Reward{E::AdRewardMoney, std::nullopt, "获取金钱"};
        case 11:
            return Reward{E::AddCanFood, F::can_mutton, "添加罐头2"};
        case 12:
            return Reward{E::AddCanFood, F::can_fish, "添加罐头3"};
        default:
            return std::nullopt;
    }
}

float MaxAdManager::RetryDelay(int attempt) {
    // Doubles with each failure and is capped: attempt 1 waits 2 seconds, 3 waits 8, and 6 or more
    // wait 64. The clamp also keeps a negative attempt at 1 second.
    return std::pow(2.f, static_cast<float>(std::clamp(attempt, 0, 6)));
}

void MaxAdManager::Awake() {
    UIBase::Awake();
    instance = this;
    const DeploymentSettings& s = DeploymentSettings::Instance();
    MaxSdkKey = s.ad_sdk_key;
    RewardedAdUnitId = s.ad_rewarded_unit_id;
    // A malformed key or unit id is only warned about and still used; an empty one gives no
    // warning.
    if (!MaxSdkKey.empty() && !AllOf(MaxSdkKey, 86, KeyChar))
        Log::Warning("settings: \"ad_sdk_key\" is not 86 letters, digits or '_'");
    if (!RewardedAdUnitId.empty() && !AllOf(RewardedAdUnitId, 16, HexChar))
        Log::Warning("settings: \"ad_rewarded_unit_id\" is not 16 lowercase hexadecimal digits");
}

void MaxAdManager::Start() {
    Log::Info("MaxAdManager start: initialising the ad SDK");
    platform::Ref<MaxAdManager> self(this);
    // The handler and the listener are set before InitializeSdk, so an answer cannot arrive
    // unheard. The reference is tested at the call because the event table can outlive this
    // object.
    AdMediation::Events().onSdkInitialized = [self](const AdMediation::SdkConfiguration& c) {
        if (self) self->OnSdkInitialized(static_cast<int>(c.consentDialogState));
    };
    EventCenter::AddListener<>(EventTypeEnum::InitializeAD, CallBack<>(this, &MaxAdManager::InitializeAD));
    listening_ = true;
    AdMediation::SetSdkKey(MaxSdkKey);
    AdMediation::InitializeSdk();
}

void MaxAdManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    // If Start never ran, there is no listener to remove, and the event table is left alone.
    if (!listening_) return;
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::InitializeAD,
                                      CallBack<>(this, &MaxAdManager::InitializeAD));
    } catch (const std::exception& e) {
        // A failed removal is logged and goes no further, so the ad handlers are still cleared
        // below.
        Log::Warning(std::string("MaxAdManager: ") + e.what());
    }
    AdMediation::Events() = {};
}

void MaxAdManager::OnSdkInitialized(int consentDialogState) {
    AdMediation::SetIsAgeRestrictedUser(false);
    AdMediation::SetDoNotSell(false);
    SaveData& save = SaveData::Instance();
    // A saved 1 or -1 is passed on as consent given or refused. The SDK's dialog state matters
    // only while the saved value is 0; a saved 2 matches no branch and goes straight to loading.
    if (save.AllowUserConsent == 1) {
        SetHasUserConsent(true);
    } else if (save.AllowUserConsent == -1) {
        SetHasUserConsent(false);
    } else if (save.AllowUserConsent == 0) {
        if (consentDialogState == 2) {
            // Remembered in the save record, so later calls skip the question.
            save.AllowUserConsent = 2;
        } else if (consentDialogState == 1) {
            waitingForConsent_ = true;  // the prompt raises InitializeAD when answered
            UIManager::Instance().PushPanel(UIPanelType::MaxAskPanel);
            // Leaves without loading; ads start when the InitializeAD event arrives. With a dialog
            // state other than 1 or 2, the saved 0 stays and ads are initialised without asking.
            return;
        }
    }
    InitializeAD();
}

void MaxAdManager::SetHasUserConsent(bool allow) { AdMediation::SetHasUserConsent(allow); }

// Reached both directly from OnSdkInitialized and as the listener for the InitializeAD event.
void MaxAdManager::InitializeAD() { InitializeRewardedAds(); }

void MaxAdManager::InitializeRewardedAds() {
    waitingForConsent_ = false;
    // Initialisation can run more than once; the handlers are set the first time, while each run
    // requests a video.
    if (!callbacksSet_) {
        callbacksSet_ = true;
        platform::Ref<MaxAdManager> self(this);
        auto& e = AdMediation::Events();
        e.onRewardedAdLoaded = [self](const std::string&) {
            if (self) self->OnRewardedAdLoaded();
        };
        e.onRewardedAdLoadFailed = [self](const std::string&, int code) {
            if (self) self->OnRewardedAdLoadFailed(code);
        };
        e.onRewardedAdFailedToDisplay = [self](const std::string&, int code) {
            if (self) self->OnRewardedAdFailedToDisplay(code);
        };
        e.onRewardedAdDisplayed = [](const std::string&) { Log::Info("Rewarded ad displayed"); };
        e.onRewardedAdClicked = [](const std::string&) { Log::Info("Rewarded ad clicked"); };
        e.onRewardedAdHidden = [self](const std::string&) {
            if (self) self->OnRewardedAdHidden();
        };
        e.onRewardedAdReceivedReward = [self](const std::string&, const std::string&, int) {
            if (self) self->OnRewardedAdReceivedReward();
        };
    }
    adsInitialized_ = true;
    LoadRewardedAd();
}

void MaxAdManager::LoadRewardedAd() { AdMediation::LoadRewardedAd(RewardedAdUnitId); }

void MaxAdManager::OnRewardedAdLoaded() {
    Log::Info("Rewarded ad loaded");
    // Starts the backoff over, so the next failure waits 2 seconds again.
    rewardedRetryAttempt = 0;
}

void MaxAdManager::OnRewardedAdLoadFailed(int errorCode) {
    // Counted before the delay is worked out, so the first failure uses attempt 1.
    ++rewardedRetryAttempt;
    Log::Info("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
    // Cancels a retry still waiting, so that two failures in a row do not leave two timers each
    // requesting a video.
    StopRoutine(retry_);
    retry_ = StartRoutine(RetryCR(RetryDelay(rewardedRetryAttempt)));
}

platform::Routine MaxAdManager::RetryCR(float seconds) {
    co_await platform::WaitForSeconds{seconds};
    LoadRewardedAd();
}

void MaxAdManager::ShowRewardedAd() {
    const bool ready = AdMediation::IsRewardedAdReady(RewardedAdUnitId);
    const bool online = platform::Device::InternetReachable();
    if (ready && online) {
        // The clock, the ambience and the music are stopped before the video opens; RestoreGame
        // undoes these three, so a change here needs its counterpart there.
        platform::Time::SetTimeScale(0);
        if (levelAmbience) levelAmbience(true);
        AudioManager::Instance().PauseBGM();
        AdMediation::ShowRewardedAd(RewardedAdUnitId);
        return;
    }
    // Being offline takes precedence: without a connection, the network tip is shown even if a
    // video is ready.
    const std::string tip =
        !online ? Text("1043", "No network connection. Please check your network and try again.")
                : Text("1044", "No video is ready yet, please try again later.");
    EventCenter::Broadcast(EventTypeEnum::ShowTips, tip);
}

void MaxAdManager::OnRewardedAdReceivedReward() {
    Log::Info("Rewarded ad received reward");
    // Just a note that the reward was earned; the payout waits for the video to close.
    isGetReward = true;
}

void MaxAdManager::OnRewardedAdHidden() {
    Log::Info("Rewarded ad dismissed");
    // Requests the next video first, whether or not this one earned a reward.
    LoadRewardedAd();
    if (isGetReward) {
        // Cleared before the payout, so closing a later video early cannot pay again.
        isGetReward = false;
        const int code = GameManager::Instance().WhitchAd;
        if (auto r = RewardFor(code)) {
            // The listeners run with the clock still stopped; it restarts right after them.
            try {
                if (r->food)
                    EventCenter::Broadcast(r->event, *r->food);
                else
                    EventCenter::Broadcast(r->event);
            } catch (const std::exception& e) {
                // The exception is stopped here because RestoreGame must still run, or the game
                // would stay frozen and silent. The ad is logged below even when a listener
                // failed.
                Log::Error(std::string("reward ") + std::to_string(code) + ": " + e.what());
            }
            if (LogServerManager* log = LogServerManager::Instance()) log->LogRewardAd(r->label);
        }
    }
    RestoreGame();
}

void MaxAdManager::OnRewardedAdFailedToDisplay(int errorCode) {
    Log::Info("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
    LoadRewardedAd();
    // The game was already stopped when the display failed, so it has to be restarted here. No
    // reward is paid on this path.
    RestoreGame();
}

void MaxAdManager::RestoreGame() {
    // Sets the normal speed rather than the one in force before the video, so a slowed or sped-up
    // game comes back at 1.
    platform::Time::SetTimeScale(1);
    AudioManager::Instance().ResumeBGM();
    if (levelAmbience) levelAmbience(false);
}

// The game manager's entry to the ad flow.
void GameManager::ShowRewardAD(int ADindex) {
    // Stored before the video is shown, because OnRewardedAdHidden reads it to choose the reward.
    WhitchAd = ADindex;
    if (MaxAdManager* m = MaxAdManager::instance) {
        m->ShowRewardedAd();
        return;
    }
    // Without a manager the player gets the same tip as when no video is ready, so the button
    // still gives an answer.
    Log::Warning("reward video " + std::to_string(ADindex) + ": no ad manager");
    EventCenter::Broadcast(EventTypeEnum::ShowTips,
                           Text("1044", "No video is ready yet, please try again later."));
}

}  // namespace game
