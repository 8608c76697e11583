// Rewarded videos through the real start-up scene: the simulated ad SDK, the sponsor card, the
// ad manager's reward dispatch, back-off and consent.
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/SponsorCard.h"
#include "data/ConfigManager.h"
#include "data/DataManager.h"
#include "support/ScreensFixture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/os/Device.h"
#include "platform/render/Light.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Attribution.h"
#include "services/AudioManager.h"
#include "services/MaxAdManager.h"
#include "services/MaxAskPanel.h"

using game::EventTypeEnum;
using game::MaxAdManager;
using platform::AdMediation;
using Food = game::MyEnemyData::Food;

namespace {

// Gives the tests the live manager, the SDK's readiness, the card and the report file, so loaded,
// shown and paid can be checked apart.
class AdsTest : public ScreensFlow {
protected:
    void SetUp() override {
        game::ConfigManager::ResetInstance();  // the game's own event table, whatever ran before
        ScreensFlow::SetUp();
    }
    void TearDown() override {
        // The offline switch is set through a static call, so it is cleared here rather than in
        // the test, where a failed ASSERT would return first and leave later tests without a
        // network.
        platform::Device::SetForcedOffline(false);
        ScreensFlow::TearDown();
    }
    MaxAdManager& ads() { return *MaxAdManager::instance; }
    bool Ready() { return AdMediation::IsRewardedAdReady(ads().RewardedAdUnitId); }
    content::SponsorCard* Card() { return platform::GameObject::FindObjectOfType<content::SponsorCard>(); }
    // Attribution "ad" reports so far, by their label.
    std::vector<std::string> AdReports() {
        // Goes through the report file one JSON object per line and keeps the order of writing. A
        // missing file gives an empty list, since the loop body never runs.
        std::vector<std::string> out;
        std::ifstream in(platform::Attribution::EventFile());
        for (std::string line; std::getline(in, line);) {
            // With exceptions turned off, a malformed line parses to a discarded value, which is
            // not an object and is skipped instead of ending the test.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object() || j.value("token", "") != "PLACEHOLDER_TOKEN_AD") continue;
            for (auto& p : j["params"])
                if (p[0] == "id") out.push_back(p[1]);
        }
        return out;
    }
    platform::AudioSource* Ambience() {
        auto* light = wave().mainLight.get();
        return light ? light->gameObject()->GetComponent<platform::AudioSource>() : nullptr;
    }
    std::string Tip(const char* id) { return *game::DataManager::Instance().GetLocalText(id); }
};

// Which events a watched video raises: every reward event is counted, the cans with their kind.
struct Raised {
    std::vector<EventTypeEnum> events;
    std::vector<Food> foods;
    // These events carry no argument, so one loop can subscribe them; AddCanFood passes a Food and
    // needs its own listener type below.
    static constexpr EventTypeEnum kPlain[] = {
        EventTypeEnum::AdDoubleLevelReward, EventTypeEnum::AdRespawn,       EventTypeEnum::AdRefreshTrophy,
        EventTypeEnum::AdFreeWeapon,        EventTypeEnum::AdOnlineRevenue, EventTypeEnum::AdFreeMoney,
        EventTypeEnum::AdTryWeapon,         EventTypeEnum::AdRookieWeapon,  EventTypeEnum::AdLuckyWheel,
        EventTypeEnum::AdRewardMoney};
    std::vector<std::function<void()>> off;
    Raised() {
        for (EventTypeEnum e : kPlain) {
            // The callbacks capture this object's address, so a Raised must stay where it was
            // built until its destructor has removed them.
            game::CallBack<> c([this, e] { events.push_back(e); }, this, game::EventTypeName(e));
            game::EventCenter::AddListener<>(e, c);
            off.push_back([e, c] { game::EventCenter::RemoveListener<>(e, c); });
        }
        game::CallBack<Food> fc(
            [this](Food f) {
                // A can lands in both lists: events keeps the count across the kinds of reward,
                // foods tells which can it was.
                events.push_back(EventTypeEnum::AddCanFood);
                foods.push_back(f);
            },
            this, "food");
        game::EventCenter::AddListener<Food>(EventTypeEnum::AddCanFood, fc);
        off.push_back([fc] { game::EventCenter::RemoveListener<Food>(EventTypeEnum::AddCanFood, fc); });
    }
    ~Raised() {
        for (auto& f : off) f();
    }
};

// One row of the reward table. An empty event means the code pays nothing, and then label is not
// looked at; food is set for the codes that give a can.
struct CodeCase {
    int code;
    std::optional<EventTypeEnum> event;
    std::optional<Food> food;
    const char* label;
};

class RewardCodes : public AdsTest, public ::testing::WithParamInterface<CodeCase> {};

// Plays one video to its end for each code and compares the full list of raised events, so a
// second event or a wrong one fails as well as a missing one. For code 7, events must be exactly
// AddCanFood, foods exactly can_vegetables, and the report file must hold that row's label once.
TEST_P(RewardCodes, AWatchedVideoRaisesItsCodesEventOnceAndReportsItsLabel) {
    const CodeCase c = GetParam();
    Frame();
    ASSERT_TRUE(Until([&] { return Ready(); }));
    Raised raised;
    gm().ShowRewardAD(c.code);
    Frame();
    ASSERT_TRUE(Card()) << "the sponsor card is on screen";
    EXPECT_EQ(platform::Time::timeScale(), 0.f);
    // The game clock stands at 0 here, so the video has to run on time that the time scale does
    // not touch, or this wait would run out.
    ASSERT_TRUE(Until([&] { return !AdMediation::IsShowing(); }, 20.f));
    Frame();
    if (c.event) {
        EXPECT_EQ(raised.events, std::vector<EventTypeEnum>{*c.event}) << "code " << c.code;
        EXPECT_EQ(AdReports(), std::vector<std::string>{c.label});
    } else {
        EXPECT_TRUE(raised.events.empty()) << "code " << c.code;
        EXPECT_TRUE(AdReports().empty());
    }
    if (c.food) {
        EXPECT_EQ(raised.foods, std::vector<Food>{*c.food});
    }
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    EXPECT_FALSE(ads().isGetReward);
    EXPECT_TRUE(Until([&] { return Ready(); })) << "the next video loads at once";
}

// Codes 7, 11 and 12 raise the same event and differ in can and label. Codes 0 and 13 have no
// reward: their video still plays through, but nothing may be raised or reported.
INSTANTIATE_TEST_SUITE_P(
    Codes, RewardCodes,
    ::testing::Values(CodeCase{1, EventTypeEnum::AdDoubleLevelReward, {}, "关卡双倍"},
                      CodeCase{4, EventTypeEnum::AdFreeWeapon, {}, "免费武器"},
                      CodeCase{6, EventTypeEnum::AdFreeMoney, {}, "商城金钱"},
                      CodeCase{7, EventTypeEnum::AddCanFood, Food::can_vegetables, "添加罐头1"},
                      CodeCase{10, EventTypeEnum::AdRewardMoney, {}, "获取金钱"},
                      CodeCase{11, EventTypeEnum::AddCanFood, Food::can_mutton, "添加罐头2"},
                      CodeCase{12, EventTypeEnum::AddCanFood, Food::can_fish, "添加罐头3"},
                      CodeCase{0, {}, {}, ""}, CodeCase{13, {}, {}, ""}));

TEST_F(AdsTest, AVideoClosedEarlyPaysNothingAndGivesBackTheClockMusicAndAmbience) {
    Frame();
    ASSERT_TRUE(Ambience());
    Ambience()->SetClip(platform::Audio::LoadClip("Audio/Ambience/rainNoise"));
    Ambience()->Play();
    ASSERT_TRUE(Ambience()->isPlaying());
    auto& audio = game::AudioManager::Instance();
    ASSERT_TRUE(audio.bgm);
    // The scene may have started its music already; a clip is supplied only if not, so there is
    // something to stop and bring back.
    if (!audio.bgm->isPlaying()) {
        audio.bgm->SetClip(platform::Audio::LoadClip("Audio/Ambience/snowNoise"));
        audio.bgm->Play();
    }
    ASSERT_TRUE(audio.bgm->isPlaying());
    ASSERT_TRUE(Until([&] { return Ready(); }));
    Raised raised;
    gm().ShowRewardAD(6);
    Seconds(2);
    EXPECT_EQ(platform::Time::timeScale(), 0.f);
    EXPECT_TRUE(Ambience()->isPaused());
    EXPECT_FALSE(audio.bgm->isPlaying()) << "the music is stopped";
    ASSERT_TRUE(Card());
    Click(platform::RectTransform::Of(Card()->gameObject())->transform().Find("bg/Body/Close")->gameObject());
    Frame();
    EXPECT_FALSE(Card());
    EXPECT_TRUE(raised.events.empty());
    EXPECT_TRUE(AdReports().empty());
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    EXPECT_TRUE(Ambience()->isPlaying());
    EXPECT_TRUE(audio.bgm->isPlaying()) << "the music is back";
}

TEST_F(AdsTest, FailedLoadsBackOffTwoFourUpToSixtyFourSecondsAndASuccessResetsTheWait) {
    AdMediation::Settings().fill = AdMediation::Fill::FailLoads;
    AdMediation::Settings().loadSeconds = 0;  // each load fails on the next frame
    std::vector<float> at;                    // game time of each load asked for
    int seen = 0;
    auto until = [&](size_t n) {
        // The frame limit ends the loop if loads stop coming; the list then stays short and the
        // ASSERT on its size fails. The seven waits checked below add up to 190 s.
        for (int i = 0; i < 400 * 60 && at.size() < n; ++i) {
            Frame();
            if (AdMediation::LoadRequests() != seen) {
                seen = AdMediation::LoadRequests();
                at.push_back(platform::Time::time());
            }
        }
    };
    until(8);
    ASSERT_EQ(at.size(), 8u);
    // The wait after failure n is 2 to the power n, with n capped at 6: failure 3 waits 8 s,
    // failures 6 and 7 both wait 64 s.
    const float want[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(at[i + 1] - at[i], want[i], 0.05f) << "wait " << i + 1;
    // Eight loads were asked for, but the eighth fails one frame later, so seven failures are
    // counted.
    EXPECT_EQ(ads().rewardedRetryAttempt, 7);

    AdMediation::Settings().fill = AdMediation::Fill::Normal;
    until(9);
    Frame();
    EXPECT_TRUE(Ready());
    EXPECT_EQ(ads().rewardedRetryAttempt, 0);
    // A show spends the video; the next load fails again and waits 2 s, not 64.
    AdMediation::Settings().fill = AdMediation::Fill::FailLoads;
    gm().ShowRewardAD(0);
    ASSERT_TRUE(Until([&] { return !AdMediation::IsShowing(); }, 20.f));
    // Clearing the times leaves seen as it was, so the load asked for after the video closed is
    // the next one noted, and the one after it gives the gap.
    at.clear();
    until(2);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1] - at[0], 2.f, 0.05f);
}

// A loaded video separates the two checks: being offline must win although a show would be
// possible.
TEST_F(AdsTest, NoNetworkShowsTip1043EvenWithAVideoLoadedAndNoVideoShows1044) {
    Frame();
    ASSERT_TRUE(Until([&] { return Ready(); }));
    platform::Device::SetForcedOffline(true);
    gm().ShowRewardAD(6);
    Frame();
    EXPECT_EQ(menu().lastTips, Tip("1043"));
    EXPECT_FALSE(AdMediation::IsShowing());
    EXPECT_EQ(gm().WhitchAd, 6) << "the code stays";
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    EXPECT_TRUE(Ready()) << "the video is kept";

    platform::Device::SetForcedOffline(false);
    AdMediation::Settings().fill = AdMediation::Fill::None;  // the next video never comes
    gm().ShowRewardAD(6);
    ASSERT_TRUE(Until([&] { return !AdMediation::IsShowing(); }, 20.f));
    Seconds(3);
    // Emptied so that a tip left from earlier can't pass for the new one, which must be set within
    // the ShowRewardAD call itself, as no frame runs before the check.
    menu().lastTips.clear();
    gm().ShowRewardAD(6);
    EXPECT_EQ(menu().lastTips, Tip("1044"));
}

TEST_F(AdsTest, AFailedDisplayRestoresTheGameRaisesNothingAndLoadsAgain) {
    AdMediation::Settings().fill = AdMediation::Fill::FailShows;
    Frame();
    ASSERT_TRUE(Until([&] { return Ready(); }));
    Raised raised;
    platform::LogCapture cap;
    gm().ShowRewardAD(6);
    // The clock stops inside ShowRewardAD, before any frame has run; handling the failed display
    // then has to start it again.
    EXPECT_EQ(platform::Time::timeScale(), 0.f);
    Seconds(0.1f);
    EXPECT_TRUE(cap.Contains("Rewarded ad failed to display with error code: -23"));
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    EXPECT_TRUE(raised.events.empty());
    EXPECT_TRUE(Until([&] { return Ready(); })) << "a new video is loaded";
}

TEST_F(AdsTest, ConsentThatAppliesHoldsEveryLoadUntilAnsweredAndReachesTheSdkAtTheNextStart) {
    AdMediation::Settings().consent = AdMediation::ConsentDialogState::Applies;
    Seconds(4);
    EXPECT_EQ(TopName(), "MaxAskPanel(Clone)");
    EXPECT_TRUE(ads().waitingForConsent());
    EXPECT_EQ(AdMediation::LoadRequests(), 0) << "no ad loads before the answer";
    auto* panel = dynamic_cast<game::MaxAskPanel*>(game::UIManager::Instance().Top());
    Seconds(0.5f);
    Click(panel->btn_Yes->gameObject());
    EXPECT_EQ(game::SaveData::Instance().AllowUserConsent, 1);
    EXPECT_NE(TopName(), "MaxAskPanel(Clone)");
    EXPECT_TRUE(Until([&] { return Ready(); }));
    EXPECT_FALSE(AdMediation::HasUserConsent()) << "passed on at the next start-up, not at once";

    // Next start-up: the stored answer goes to the SDK and no prompt shows.
    platform::Engine::Instance().Reset();
    content::BuildStartScene();
    // Consent applies again, so the absence of a prompt must come from the stored answer and not
    // from this setting.
    AdMediation::Settings().consent = AdMediation::ConsentDialogState::Applies;
    Seconds(3);
    EXPECT_TRUE(AdMediation::HasUserConsent());
    EXPECT_NE(TopName(), "MaxAskPanel(Clone)");
    EXPECT_TRUE(Ready());
}

// The value 2 marks consent that does not apply, apart from the 1 stored after a Yes, and the ads
// still get initialized.
TEST_F(AdsTest, ConsentThatDoesNotApplyIsStoredAsTwo) {
    Seconds(1);
    EXPECT_EQ(game::SaveData::Instance().AllowUserConsent, 2);
    EXPECT_TRUE(ads().adsInitialized());
}

}  // namespace
