#include "support/ScreensFixture.h"

#include "battle/PausePanel.h"
#include "battle/PlayerRole.h"
#include "core/EventCenter.h"
#include "data/MyData.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Text.h"
#include "services/AudioType.h"

using game::BattlePanel;
using game::GameState;
using game::SuccessPanel;

TEST(BattleRules, GoalsStarsAndVoiceLines) {
    struct Goal {
        int pass, g0, g1, g2;
    };
    // The three goals are 40, 60 and 80 percent of the pass score: 105 gives 42, 63 and 84. A pass
    // score of 0 gives goals of 0.
    for (Goal g :
         {Goal{1000, 400, 600, 800}, Goal{105, 42, 63, 84}, Goal{75, 30, 45, 60}, Goal{0, 0, 0, 0}}) {
        EXPECT_EQ(BattlePanel::GoalScore(0, g.pass), g.g0) << g.pass;
        EXPECT_EQ(BattlePanel::GoalScore(1, g.pass), g.g1) << g.pass;
        EXPECT_EQ(BattlePanel::GoalScore(2, g.pass), g.g2) << g.pass;
    }
    // Halves go to the even neighbour: 0.4 x 1.25 x 2k+1 ... checked on the rounding itself.
    EXPECT_EQ(static_cast<int>(std::nearbyint(2.5)), 2);
    EXPECT_EQ(static_cast<int>(std::nearbyint(3.5)), 4);

    using game::AudioType;
    struct Voice {
        int score;
        AudioType line;
    };
    // The pairs sit on the edges of the ranges: 10 still has its own line, 11 and 20 share VO_g1,
    // and whatever lies above 50, even 5000, stays on VO_g5.
    for (Voice v : {Voice{1, AudioType::VO_1}, Voice{10, AudioType::VO_10}, Voice{11, AudioType::VO_g1},
                    Voice{20, AudioType::VO_g1}, Voice{23, AudioType::VO_g2}, Voice{40, AudioType::VO_g3},
                    Voice{50, AudioType::VO_g4}, Voice{51, AudioType::VO_g5}, Voice{5000, AudioType::VO_g5}})
        EXPECT_EQ(BattlePanel::VoiceLine(v.score), static_cast<int>(v.line)) << v.score;

    struct Stars {
        int score, pass, stars;
    };
    // Here a goal counts as soon as it is reached, so 400 of 1000 is one star and 399 none. A pass
    // score of 0 yields no stars instead of dividing by zero or granting all three.
    for (Stars s : {Stars{399, 1000, 0}, Stars{400, 1000, 1}, Stars{599, 1000, 1}, Stars{600, 1000, 2},
                    Stars{799, 1000, 2}, Stars{800, 1000, 3}, Stars{5000, 1000, 3}, Stars{10, 0, 0}})
        EXPECT_EQ(SuccessPanel::StarsFor(s.score, s.pass), s.stars) << s.score << "/" << s.pass;
}

class BattleFlowTest : public ScreensFixture {};

TEST_F(BattleFlowTest, StarsAreReadFromTheTweenedBar) {
    PlayLevel();
    wave().passlevelNeedScore = 1000;
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 400);
    Seconds(1.2f);
    // The live bar must go past its mark, unlike StarsFor, which already gives one star for 400 of
    // 1000.
    EXPECT_EQ(gm().nowStar, 0) << "400 of 1000 earns nothing";
    // Back to zero, then 401 at once: the first star only as the tween nears its end.
    gm().SetNowScore(0);
    Seconds(1.2f);
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 401);
    // After half a second the bar is still short of 0.4 although the score was added at once. By
    // 1.1 s it has passed the mark on its way to 0.401.
    Seconds(0.5f);
    EXPECT_EQ(gm().nowStar, 0);
    Seconds(0.6f);
    EXPECT_EQ(gm().nowStar, 1);
    EXPECT_EQ(gm().NowScore(), 401);
}

TEST_F(BattleFlowTest, AJumpToTheFullBarStartsEachStarAsTheBarPassesItsMark) {
    PlayLevel();
    wave().passlevelNeedScore = 1000;
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 1000);
    // Tweens step after the frame's updates, so a star starts in the first update that sees the
    // bar past its mark: the bar was still below it two frames back.
    float twoBack = Fill(), oneBack = Fill();
    // Counts the stars seen so far and so also indexes the mark that the next star waits for.
    int star = 0;
    const float marks[] = {0.4f, 0.6f, 0.8f};
    for (int i = 0; i < 90 && star < 3; ++i) {
        Frame();
        if (gm().nowStar != star) {
            // Stars must start one at a time, even though the whole score arrived in a single
            // broadcast.
            ASSERT_EQ(gm().nowStar, star + 1);
            // For the first star, a fill of 0.39 two frames back and 0.41 one frame back is right.
            // If both were above 0.4 the star came a frame late, if both were below it came too
            // soon.
            EXPECT_LE(twoBack, marks[star]) << "star " << star + 1 << " started late";
            EXPECT_GT(oneBack, marks[star]) << "star " << star + 1 << " started early";
            ++star;
        }
        // Shifted only after the check, so during the next frame oneBack is the fill that frame
        // started from.
        twoBack = oneBack;
        oneBack = Fill();
    }
    EXPECT_EQ(star, 3);
    Seconds(2.f);  // the third star's flight, then 0.8 s
    EXPECT_EQ(gm().gameState, GameState::Success);
    EXPECT_EQ(TopName(), "SuccessPanel(Clone)");
}

TEST_F(BattleFlowTest, TheLastBulletBelowThreeStarsFailsAfterOneAndAHalfSecondsAndOpensTheDefeatPanel) {
    PlayLevel();
    wave().passlevelNeedScore = 1000;
    // 790 of 1000 fills the bar to 0.79, just under the third mark, so the level is not won when
    // the bullets run out.
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 790);
    Seconds(1.2f);
    gm().SetBulletNumber(0);
    int frames = 0;
    // The limit of 300 frames, 5 s at 60 frames a second, ends the loop if the defeat never comes.
    while (gm().gameState == GameState::Battle && frames < 300) {
        Frame();
        ++frames;
    }
    // 1.5 s is 90 frames; the tolerance of 0.05 s allows three frames either way.
    EXPECT_NEAR(frames / 60.f, 1.5f, 0.05f);
    EXPECT_EQ(gm().gameState, GameState::Fail);
    EXPECT_NE(TopName(), "FailPanel(Clone)");
    Seconds(0.55f);
    EXPECT_EQ(TopName(), "FailPanel(Clone)");
}

TEST_F(BattleFlowTest, AWinWithinTheGraceTimeIsAWin) {
    PlayLevel();
    wave().passlevelNeedScore = 1000;
    gm().SetBulletNumber(0);
    // Well inside the 1.5 s of grace, so the winning score arrives while the defeat is still
    // pending.
    Seconds(0.3f);
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 1000);
    bool failed = false;
    for (int i = 0; i < 240; ++i) {
        Frame();
        // Remembered across the whole 4 s, because a brief Fail that later turned into Success
        // would not show in the final state.
        failed = failed || gm().gameState == GameState::Fail;
    }
    EXPECT_FALSE(failed);
    EXPECT_EQ(gm().gameState, GameState::Success);
}

TEST_F(BattleFlowTest, AScoreOfZeroOrLessIsIgnored) {
    PlayLevel();
    // Starting from 5 makes a wrongly accepted -3 visible as 2. A wrongly accepted 0 would not
    // change the score, so the pop-up's alpha is checked as well.
    gm().SetNowScore(5);
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 0);
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, -3);
    Seconds(0.3f);
    EXPECT_EQ(gm().NowScore(), 5);
    auto* pop = battle().image_AddScore->GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(pop->alpha, 0.f);
}

TEST_F(BattleFlowTest, ReadyThenGoThenBothGone) {
    PlayLevel();  // 1.2 s in: "Go" is growing, "Ready" is gone
    EXPECT_EQ(battle().ready->localScale().x, 0.f);
    EXPECT_GT(battle().go->localScale().x, 0.f);
    Seconds(1.f);
    EXPECT_EQ(battle().go->localScale().x, 0.f);
}

TEST_F(BattleFlowTest, CanButtonsFollowTheInventoryAndCoolDownEvenWhenTheThrowIsRefused) {
    game::SaveData2::Instance().AddFoods(game::MyEnemyData::Food::can_mutton);
    PlayLevel();
    auto pos = [](platform::Button* b) {
        return platform::RectTransform::Of(b->gameObject())->anchoredPosition();
    };
    EXPECT_FALSE(battle().can_fish_obj->gameObject()->activeSelf());
    EXPECT_FALSE(battle().can_vegetables_obj->gameObject()->activeSelf());
    ASSERT_TRUE(battle().can_mutton_obj->gameObject()->activeSelf());
    EXPECT_EQ(pos(battle().can_mutton_obj.get()), platform::Vector2(0, -430));

    game::SaveData2::Instance().AddFoods(game::MyEnemyData::Food::can_fish);  // the record reports it
    ASSERT_TRUE(battle().can_fish_obj->gameObject()->activeSelf());
    // Buttons stack upwards from -430 in steps of 130 and hidden kinds take no slot. The fish can
    // claims the lowest slot although it was added later, which pushes mutton up to -300.
    EXPECT_EQ(pos(battle().can_fish_obj.get()), platform::Vector2(0, -430));
    EXPECT_EQ(pos(battle().can_mutton_obj.get()), platform::Vector2(0, -300));

    // A throw is under way: a second one is refused, but its button still cools down for 5 s.
    ASSERT_TRUE(game::PlayerRole::instance);
    game::PlayerRole::instance->canthrow = false;
    Click(battle().can_fish_obj->gameObject());
    EXPECT_FALSE(battle().can_fish_obj->interactable());
    EXPECT_EQ(game::SaveData2::Instance().Food().at(game::MyEnemyData::Food::can_fish), 1)
        << "nothing thrown";
    // The two waits bracket the 5 s: still blocked at 4.8 s, free again by 5.2 s.
    Seconds(4.8f);
    EXPECT_FALSE(battle().can_fish_obj->interactable());
    Seconds(0.4f);
    EXPECT_TRUE(battle().can_fish_obj->interactable());
}

TEST_F(BattleFlowTest, AnAttackWhileTheDefeatPanelWaitsEndsInTheAttacksDefeat) {
    PlayLevel();
    gm().SetBulletNumber(0);
    // Just past the 1.5 s of grace: the state is already Fail, but the defeat panel has yet to
    // open.
    Seconds(1.6f);
    ASSERT_EQ(gm().gameState, GameState::Fail);
    wave().MainAttack();  // an animal's attack has ended
    EXPECT_EQ(gm().gameState, GameState::Die);
    // Longer than the half second or so in which the defeat panel would otherwise have appeared.
    Seconds(1.f);
    EXPECT_NE(TopName(), "FailPanel(Clone)") << "no defeat offer after an attack";
}

TEST_F(BattleFlowTest, AnAttackWhileTheThirdStarFliesIsTheOnlyResult) {
    PlayLevel();
    wave().passlevelNeedScore = 1000;
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 1000);
    // Stops in the very frame the third star starts, when the win is certain but not yet declared.
    for (int i = 0; i < 90 && gm().nowStar < 3; ++i) Frame();
    ASSERT_EQ(gm().nowStar, 3);
    wave().MainAttack();  // the charge lands before the win is declared
    EXPECT_EQ(gm().gameState, GameState::Die);
    // Long enough for the win's 0.8 s; the defeat may already be on its way back to the list.
    Seconds(2.f);
    EXPECT_NE(gm().gameState, GameState::Success);
    EXPECT_NE(TopName(), "SuccessPanel(Clone)") << "a defeat and a win for one level";
}

TEST_F(BattleFlowTest, TheMagazineCounterReadsWhatIsLeftWhenTheLastBulletIsFired) {
    PlayLevel();
    const int magazine = gm().nowWeapon->mData.bulletCount;
    const std::string empty = "0/" + std::to_string(magazine);
    gm().SetBulletNumber(1);
    Raise();
    Release();  // the last shot
    ASSERT_EQ(gm().BulletNumber(), 0);
    EXPECT_EQ(battle().Text_BulletNum->text, empty);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 300; ++i, Frame())
            if (TopName() == "FailPanel(Clone)") return true;
        return false;
    }()) << "out of ammo";
    EXPECT_EQ(battle().Text_BulletNum->text, empty) << "no full magazine shown behind OUT OF AMMO";
    EXPECT_TRUE(battle().list_Bullet.empty());
}

// The lock of firing and the back button, and the third star, at scores around its mark.
struct LockCase {
    int score;
    bool locked;
    int stars;
};
class BattleLockTest : public ScreensFixture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(BattleLockTest, TheLockAndTheThirdStarShareTheirMarkSoEveryScoreHasAWayOut) {
    const LockCase c = GetParam();
    PlayLevel();
    wave().passlevelNeedScore = 1000;
    game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, c.score);
    Seconds(1.2f);  // the bar has finished its tween
    EXPECT_EQ(gm().CantMoveScreen, c.locked);
    EXPECT_EQ(battle().btn_Back->interactable(), !c.locked);
    EXPECT_EQ(gm().nowStar, c.stars);
    if (c.locked) {
        Seconds(1.6f);  // the third star's flight and the 0.8 s before the win
        EXPECT_EQ(TopName(), "SuccessPanel(Clone)") << "the win follows the lock";
        return;
    }
    // Not locked: the back button leaves the battle (through the pause card it opens).
    Click(battle().btn_Back->gameObject());
    ASSERT_EQ(TopName(), "PausePanel(Clone)");
    Click(dynamic_cast<game::PausePanel*>(game::UIManager::Instance().Top())->btn_Leave->gameObject());
    EXPECT_NE(TopName(), "BattlePanel(Clone)");
    for (int i = 0; i < 3000 && gm().gameState != GameState::Menu; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(gm().gameState, GameState::Menu);
}

INSTANTIATE_TEST_SUITE_P(ScoresOf1000, BattleLockTest,
                         ::testing::Values(LockCase{799, false, 2}, LockCase{800, false, 2},
                                           LockCase{801, true, 3}),
                         [](const auto& info) { return std::to_string(info.param.score); });

// A real charging animal: a boar (its attack lasts 1.1 s) from its template, spawned as the level
// spawns its animals, a few metres in front of the hunter, charging when told to.
class ChargeTest : public ScreensFlow {
protected:
    game::GroundAniBase* Boar(float metres) {
        const game::MyEnemyData* row = game::MyData::GetEnemyDataByID(4);
        EXPECT_TRUE(row && row->name == "boar");
        game::GroundAniBase* any = Animals().front();
        const platform::Vector3 player = any->PlayerPos;
        // Straight ahead of the hunter, where the level's animals are spawned.
        platform::Vector3 d = gm().nowWeapon->gunCamera->transform().forward();
        d.y = 0;
        platform::Vector3 spot = player + platform::Normalized(d) * metres;
        spot.y = any->transform().position().y;
        platform::GameObject* go = platform::Resources::Instantiate(
            game::WaveManager::GroundTemplatePath(row->name), &wave().transform());
        auto* boar = go->GetComponent<game::GroundAniBase>();
        boar->SetEnemyData(row->atk, row->fleeRatio, row->attackRatio, row->maxHp, row->id, false, 1.f);
        boar->SetPosData(any->minLength, any->maxLength, player, any->PlayerYRotation, 30, 15, 5);
        game::WaveManager* wm = &wave();
        boar->Init(
            spot, [wm] { wm->MainAttack(); }, wm->AnimalFleeArea(), wm->AnimalDeathReport());
        Seconds(0.7f);  // on its feet
        return boar;
    }
    // Frames until `done`, at most `seconds`; `each` watches every frame.
    void Watch(float seconds, const std::function<void()>& each, const std::function<bool()>& done = {}) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !(done && done()); ++i) {
            Frame();
            each();
        }
    }
};

// A strike that has begun decides the level: whether it lands as the last score comes in, while
// the third star flies, or in the moment between its landing and the win.
enum class Strike { WithTheScore, InFlight, AfterLanding };
class StrikeAtTheWinTest : public ChargeTest, public ::testing::WithParamInterface<Strike> {};

TEST_P(StrikeAtTheWinTest, AStrikeAtTheWinDecidesTheLevelAndNoWinFollows) {
    const Strike when = GetParam();
    PlayLevel();
    game::GroundAniBase* boar = Boar(7.f);
    wave().passlevelNeedScore = 1000;
    auto charge = [&] { ASSERT_TRUE(boar->ChangeState(game::AnimalState::runtoattack)); };
    bool won = false, wonPanel = false, finish = false, finishShown = false;
    auto watch = [&] {
        won = won || gm().gameState == GameState::Success;
        wonPanel = wonPanel || TopName() == "SuccessPanel(Clone)";
        finish = finish || (battle().gameObject_FinishTween->activeSelf() && !finishShown);
    };
    auto struck = [&] { return gm().hasattacking; };
    if (when == Strike::WithTheScore) {
        charge();
        Watch(
            2.f, [] {}, struck);
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 1000);  // a kill as it strikes
    } else {
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, 1000);
        for (int i = 0; i < 90 && gm().nowStar < 3; ++i) Frame();
        ASSERT_EQ(gm().nowStar, 3);
        if (when == Strike::AfterLanding)
            Watch(
                1.f, [] {}, [&] { return battle().gameObject_FinishTween->activeSelf(); });
        finishShown = battle().gameObject_FinishTween->activeSelf();
        charge();
        Watch(2.f, watch, struck);
    }
    ASSERT_TRUE(gm().hasattacking) << "the boar struck";
    ASSERT_EQ(boar->state(), game::AnimalState::attacking);
    ASSERT_NE(gm().gameState, GameState::Success) << "the strike came before the win";
    // The flight ends with the battle screen: no star is left in the air to land after it.
    for (int i = 0; i < battle()._starParent->childCount(); ++i)
        EXPECT_FALSE(battle()._starParent->GetChild(i)->gameObject()->activeSelf()) << "star " << i + 1;
    Watch(3.f, watch);
    EXPECT_FALSE(finish) << "no FINISH over the defeat";
    EXPECT_FALSE(won) << "a defeat and a win for one level";
    EXPECT_FALSE(wonPanel);
    EXPECT_EQ(gm().gameState, GameState::Die) << "the attack ran to its end; the defeat stands";
    EXPECT_EQ(game::SaveData::Instance().CompleteLevel, 0) << "the level is not recorded as won";
    EXPECT_EQ(gm().nowLevel, 1) << "no next level loaded under the defeat";
}

INSTANTIATE_TEST_SUITE_P(When, StrikeAtTheWinTest,
                         ::testing::Values(Strike::WithTheScore, Strike::InFlight, Strike::AfterLanding),
                         [](const auto& info) {
                             return info.param == Strike::WithTheScore ? "WithTheScore"
                                    : info.param == Strike::InFlight   ? "InFlight"
                                                                       : "AfterLanding";
                         });

// Caught by a charging animal: the defeat stays on screen long enough to read (the animal, the
// caught card), then the defeat panel offers the level again or the way back to the list.
struct CaughtCase {
    const char* name;
    int level;
    bool retry;
};
class CaughtTest : public ChargeTest, public ::testing::WithParamInterface<CaughtCase> {};

TEST_P(CaughtTest, TheDefeatIsShownThenTheDefeatPanelOffersTheLevelAgainOrTheList) {
    const CaughtCase c = GetParam();
    if (c.level != 1) GoToLevel(c.level);
    PlayLevel();
    platform::Ref<game::GroundAniBase> boar(Boar(7.f));
    platform::LogCapture log;
    ASSERT_TRUE(boar->ChangeState(game::AnimalState::runtoattack));
    Watch(
        3.f, [] {}, [&] { return gm().hasattacking; });
    ASSERT_TRUE(gm().hasattacking);
    auto cardShown = [&] { return menu().M_GameFailedCanvasGroup->alpha == 1.f; };
    auto fail = [] { return dynamic_cast<game::FailPanel*>(game::UIManager::Instance().Top()); };
    // The card and the caught state hold until the defeat panel opens, well over two seconds.
    int frames = 0;
    while (!fail() && frames < 600) {
        ASSERT_TRUE(cardShown()) << "at " << frames / 60.f << " s";
        ASSERT_NE(gm().gameState, GameState::Menu)
            << "back to the list on its own at " << frames / 60.f << " s";
        Frame();
        ++frames;
    }
    ASSERT_TRUE(fail()) << "no defeat panel";
    EXPECT_GT(frames / 60.f, 2.5f) << "the defeat was shown too briefly to read";
    EXPECT_LT(frames / 60.f, 5.f);
    EXPECT_EQ(gm().gameState, GameState::Die);
    game::FailPanel& panel = *fail();
    Seconds(0.5f);  // the panel's open animation
    auto shown = [&](const char* part) {
        return panel.transform().Find(std::string("bg/Body/") + part)->gameObject()->activeInHierarchy();
    };
    EXPECT_TRUE(shown("CaughtTitle"));
    EXPECT_TRUE(shown("CaughtInfo"));
    EXPECT_FALSE(shown("Title")) << "not OUT OF AMMO";
    EXPECT_TRUE(shown("Retry"));
    EXPECT_TRUE(shown("No"));
    EXPECT_FALSE(shown("Free"));
    EXPECT_FALSE(shown("Yes"));
    EXPECT_FALSE(cardShown()) << "the card no longer covers the panel's buttons";

    Click((c.retry ? panel.btn_Retry : panel.btn_No)->gameObject());
    EXPECT_NE(TopName(), "FailPanel(Clone)");
    if (c.retry) {
        ASSERT_TRUE(Until([&] { return gm().gameState == GameState::Battle && gm().BulletNumber() > 0; }));
        EXPECT_EQ(TopName(), "BattlePanel(Clone)");
        EXPECT_FALSE(gm().hasattacking) << "a fresh battle";
        EXPECT_EQ(gm().NowScore(), 0);
        EXPECT_FALSE(boar) << "the level was loaded afresh";
    } else {
        ASSERT_TRUE(Until([&] { return gm().gameState == GameState::Menu; }));
        Seconds(0.6f);
        EXPECT_FALSE(boar) << "the level was loaded afresh";
        EXPECT_EQ(TopName(), "");
    }
    EXPECT_EQ(gm().nowLevel, c.level);
    int lost = 0;
    for (const auto& line : log.Lines())
        lost += line.text.find("PLACEHOLDER_TOKEN_STAGE_END") != std::string::npos;
    EXPECT_EQ(lost, 1) << "the lost level is reported once";
}

INSTANTIATE_TEST_SUITE_P(Choices, CaughtTest,
                         ::testing::Values(CaughtCase{"RetryInLevel1", 1, true},
                                           CaughtCase{"GiveUpInLevel7", 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });
