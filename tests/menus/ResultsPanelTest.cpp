/*
 * Plays levels to a win or a loss and checks what the result panels' buttons do to the money, the
 * saved progress, the game state and the level that loads next. A test brings up a panel by
 * winning or by emptying the magazine, takes it from the top of the UI manager's stack and clicks
 * its buttons. Outcomes are read back from the shared save objects and the game manager, so
 * amounts are compared with a value sampled just before the click.
 */
#include "support/ScreensFixture.h"

#include "battle/AddMoneyTween.h"
#include "menus/TipsPanel.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Text.h"

using game::GameState;
using game::UIPanelType;

namespace {

class ResultsTest : public ScreensFlow {
protected:
    // Gives -1 when no coin tween is found, so a missing animation cannot be mistaken for one with
    // zero coins. If several are found, the last one's count is returned.
    int Coins() {
        int n = -1;
        for (auto* c : platform::GameObject::FindObjectsOfType<game::AddMoneyTween>(false)) n = c->itemCount;
        return n;
    }
};

TEST_F(ResultsTest, APlainRewardPaysTheScoreWithFiveCoinsAndTheListMovesOn) {
    PlayLevel();
    Win(1000);
    auto& save = game::SaveData::Instance();
    EXPECT_EQ(save.CompleteLevel, 1) << "written as the panel opens";
    EXPECT_EQ(game::SaveData2::Instance().List_LevelStarCount().at(1), 3);
    const int money = save.Money();
    auto* panel = dynamic_cast<game::SuccessPanel*>(game::UIManager::Instance().Top());
    Click(panel->btn_Get->gameObject());
    EXPECT_EQ(save.Money(), money + 1000);
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ(gm().gameState, GameState::Menu);
    // The state is Menu right after the click, but the next level loads over later frames. The
    // LevelScene() check also keeps the name() call below from using a null scene.
    ASSERT_TRUE(Until([&] { return !stage().isLoading && platform::SceneManager::LevelScene(); }));
    EXPECT_EQ(gm().nowLevel, 2);
    EXPECT_EQ(platform::SceneManager::LevelScene()->name(), "2");
}

TEST_F(ResultsTest, ADoubleRewardPaysTwiceTheScoreWithTenCoinsAfterTheVideo) {
    platform::AdMediation::Settings().fill = platform::AdMediation::Fill::None;  // no video comes
    PlayLevel();
    Win(1000);
    auto& save = game::SaveData::Instance();
    const int money = save.Money();
    auto* panel = dynamic_cast<game::SuccessPanel*>(game::UIManager::Instance().Top());
    Click(panel->btn_Double->gameObject());  // no video is ready: a tip, nothing paid
    EXPECT_EQ(save.Money(), money);
    EXPECT_EQ(TopName(), "SuccessPanel(Clone)");
    EXPECT_EQ(menu().lastTips, "No video is available right now. Please try again later.");
    Seconds(0.3f);
    auto* tips = platform::GameObject::FindObjectOfType<game::TipsPanel>();
    ASSERT_NE(tips, nullptr) << "the tip shows on the screen";
    EXPECT_EQ(tips->tipsText->text, "No video is available right now. Please try again later.");
    // Raises the event directly instead of playing a video. Nothing was paid by the refused click,
    // so the full 2 x 1000 is measured from the same starting sum.
    game::EventCenter::Broadcast(game::EventTypeEnum::AdDoubleLevelReward);  // the video paid out
    EXPECT_EQ(save.Money(), money + 2000);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(gm().gameState, GameState::Menu);
}

// The pair holds the level to win and whether RankPanel should then exist.
class RankAfterWin : public ResultsTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The level-won panel closes with the list on the next level; a multiple of five runs the rank action.
TEST_P(RankAfterWin, TheRankActionFollowsAWonFourthLevelButNotAFifth) {
    const auto [level, rank] = GetParam();
    FakePanel("RankPanel");
    GoToLevel(level);
    PlayLevel();
    Win(1000);
    auto* panel = dynamic_cast<game::SuccessPanel*>(game::UIManager::Instance().Top());
    Click(panel->btn_Get->gameObject());
    // Winning level 4 moves the list to 5, a multiple of five, so the panel is there; winning 5
    // moves it to 6 and it is not.
    EXPECT_EQ(game::UIManager::Instance().GetUI(UIPanelType::RankPanel) != nullptr, rank)
        << "level " << level;
}
INSTANTIATE_TEST_SUITE_P(Levels, RankAfterWin, ::testing::Values(std::pair{4, true}, std::pair{5, false}));

TEST_F(ResultsTest, CompleteLevelNeverGoesDown) {
    GoToLevel(6);  // five done
    stage().SetUnLockLevel(true);
    // Replays a level already won: the win records three stars for level 2, while CompleteLevel
    // stays at the higher 5.
    stage().MoveListToLevel(2);
    ASSERT_TRUE(Until([&] { return gm().nowLevel == 2 && !stage().isLoading; }));
    PlayLevel();
    Win(1000);
    EXPECT_EQ(game::SaveData::Instance().CompleteLevel, 5);
    EXPECT_EQ(game::SaveData2::Instance().List_LevelStarCount().at(2), 3);
}

struct DefeatCase {
    // A case with revive set needs a level of 5 or less, since btn_Free is hidden on later ones.
    int level;
    bool revive;  // take the free revive (levels 1 to 5) instead of giving up
};
class DefeatPanel : public ResultsTest, public ::testing::WithParamInterface<DefeatCase> {};

// Levels 1 to 5 revive for free, later levels for a video; every level can be given up.
TEST_P(DefeatPanel, OffersAFreeReviveUpToLevelFiveAVideoLaterAndGivingUpAlways) {
    const auto [level, revive] = GetParam();
    const bool late = level > 5;
    GoToLevel(level);
    PlayLevel();
    // Running out of bullets is what loses the level here; the panel follows after a delay, hence
    // the wait.
    gm().SetBulletNumber(0);
    ASSERT_TRUE(Until([&] { return TopName() == "FailPanel(Clone)"; }, 4.f)) << level;
    Seconds(0.3f);  // the panel's open animation
    auto* fail = dynamic_cast<game::FailPanel*>(game::UIManager::Instance().Top());
    EXPECT_EQ(fail->btn_Free->gameObject()->activeSelf(), !late) << level;
    EXPECT_EQ(fail->btn_Yes->gameObject()->activeSelf(), late) << level;
    EXPECT_TRUE(fail->btn_No->gameObject()->activeSelf()) << level;
    if (revive) {
        Click(fail->btn_Free->gameObject());  // a fresh magazine, the battle goes on
        EXPECT_EQ(gm().gameState, GameState::Battle);
        EXPECT_EQ(gm().BulletNumber(), gm().nowWeapon->mData.bulletCount);
        EXPECT_EQ(TopName(), "BattlePanel(Clone)");
    } else {
        Click(fail->btn_No->gameObject());  // give up: the same level reloads
        ASSERT_TRUE(Until([&] { return gm().gameState == GameState::Menu && !stage().isLoading; }));
        EXPECT_EQ(gm().nowLevel, level);
        // Six scenes repeat in turn: level 2 gives "2" and level 6 gives (6 - 1) % 6 + 1 = "6",
        // where a plain 6 % 6 would give 0.
        EXPECT_EQ(platform::SceneManager::LevelScene()->name(), std::to_string((level - 1) % 6 + 1));
        EXPECT_FALSE(gm().gunObj);
        EXPECT_EQ(game::SaveData::Instance().CompleteLevel, level - 1);
    }
}
// Levels 5 and 6 sit on either side of the free revive's limit.
INSTANTIATE_TEST_SUITE_P(Levels, DefeatPanel,
                         ::testing::Values(DefeatCase{5, true}, DefeatCase{2, false}, DefeatCase{6, false}));

}  // namespace
