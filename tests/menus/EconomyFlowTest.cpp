// From a won level to the next one with a new weapon, all through the pointer: the double reward
// through a (simulated) video, a purchase on the weapon page, the next level played with it.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/GameDefines.h"
#include "data/IOHelper.h"
#include "data/SaveManager.h"
#include "menus/StagePanel.h"
#include "menus/TrophyPanel.h"
#include "platform/io/FileWriteQueue.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/LoopListView.h"
#include "shop/RewardPanels.h"
#include "shop/WeaponItem.h"
#include "shop/WeaponPanel.h"
#include "support/SaveTestSupport.h"
#include "support/ScreensFixture.h"

namespace {

class EconomyFlow : public ScreensFlow {};

TEST_F(EconomyFlow, ADoubledRewardBuysAWeaponThatThePlayerTakesIntoTheNextLevel) {
    PlayLevel();
    Win(1000);
    auto& save = game::SaveData::Instance();
    const int money = save.Money();
    ASSERT_TRUE(platform::AdMediation::IsRewardedAdReady(""));
    auto* won = dynamic_cast<game::SuccessPanel*>(game::UIManager::Instance().Top());
    Click(won->btn_Double->gameObject());
    ASSERT_TRUE(platform::AdMediation::IsShowing()) << "the sponsor card is up";
    EXPECT_EQ(platform::Time::timeScale(), 0.f);
    Click(won->btn_Double->gameObject());  // under the card: nothing
    ASSERT_TRUE(Until([&] { return !platform::AdMediation::IsShowing(); }, 20.f));
    Frame();
    EXPECT_EQ(save.Money(), money + 2000);
    EXPECT_EQ(gm().gameState, game::GameState::Menu);
    ASSERT_TRUE(Until(
        [&] { return gm().nowLevel == 2 && !stage().isLoading && platform::SceneManager::LevelScene(); }));
    Seconds(1);
    game::UIManager::Instance().PopPanel(TopName());  // a reward-money offer may follow the win
    Seconds(0.5f);

    // The weapon tab, the card of weapon 1, its buy button.
    Click(menu().transform().Find("DownPanel/Tabs/Weapon")->gameObject());
    Seconds(0.3f);
    auto* page = dynamic_cast<game::WeaponPanel*>(menu().GetPanel(game::UIPanelType::WeaponPanel));
    ASSERT_TRUE(page && page->listView2->gameObject()->activeInHierarchy());
    game::WeaponItem* card = nullptr;
    for (auto* c : platform::GameObject::FindObjectsOfType<game::WeaponItem>(false))
        if (c->ID == 1) card = c;
    ASSERT_TRUE(card);
    const int price = card->weaponData.money;
    ASSERT_GE(save.Money(), price);
    const int before = save.Money();
    Click(card->btn_Buy->gameObject());
    EXPECT_EQ(save.Money(), before - price);
    EXPECT_EQ(save.nowSelectWeapon, 1);

    // Back to the level page and play.
    Click(menu().transform().Find("DownPanel/Tabs/Stage")->gameObject());
    Seconds(0.3f);
    PlayLevel();
    EXPECT_EQ(gm().nowWeapon->mData.id, 1);
    EXPECT_EQ(gm().nowLevel, 2);
}

// The record as the save file holds it now, once the save worker is done.
std::unique_ptr<game::SaveData> Stored() {
    game::SaveManager::Flush();
    return game::IOHelper::GetData<game::SaveData>(game::GameDefines::SAVEDATA_FILENAME());
}

// A phone kills a game in the background without warning: every change the player earned or
// spent is on disk a frame later, and the changes of one frame are one write.
TEST_F(EconomyFlow, EveryChangeOfMoneyWeaponsCansTrophiesOrProgressIsSavedAFrameLater) {
    using game::SaveData;
    using game::SaveData2;
    Seconds(0.2f);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(SaveData&)> stored;
    } cases[] = {
        {"money", [&] { menu().AddMoney(1234, 2); }, [](SaveData& r) { return r.Money() == 4234; }},
        {"a weapon", [] { SaveData::Instance().List_WeaponGot().Add(3); },
         [](SaveData& r) { return r.List_WeaponGot().Contains(3); }},
        {"the chosen weapon", [&] { stage().SelectWeapon(3); },
         [](SaveData& r) { return r.nowSelectWeapon == 3; }},
        {"a can", [] { SaveData2::Instance().AddFoods(game::MyEnemyData::Food::can_fish); },
         [](SaveData& r) { return r.foodscount.size() == 1 && r.foodscount[0] == 1; }},
        {"a trophy", [] { game::TrophyPanel::GetTrophy(2); },
         [](SaveData& r) { return r.list_TrophyGet_levelid == std::vector<int>{2}; }},
        {"progress",
         [] {
             SaveData::Instance().SetCompleteLevel(4);
             SaveData2::Instance().SetLevelStarCount(4, 3);
         },
         [](SaveData& r) {
             return r.CompleteLevel == 4 && r.list_LevelStarCount_count == std::vector<int>{3};
         }},
        {"the rank", [] { SaveData::Instance().SetNowRank(1234); },
         [](SaveData& r) { return r.NowRank() == 1234; }},
    };
    for (const Case& c : cases) {
        c.change();
        Frame();
        auto r = Stored();
        ASSERT_TRUE(r);
        EXPECT_TRUE(c.stored(*r)) << c.what << " is not in the save file";
    }
    // A burst: ten payments in one frame, one write.
    Stored();
    const uint64_t before = platform::FileWriteQueue::WritesDone();
    for (int i = 0; i < 10; ++i) menu().AddMoney(1, 1);
    Frame();
    Frame();
    Stored();
    EXPECT_EQ(platform::FileWriteQueue::WritesDone() - before, 1u);
    EXPECT_EQ(Stored()->Money(), SaveData::Instance().Money());
}

// The real thing: a game process collects its online income through the panel and is killed
// (no quit, no focus change); the coins are in the file it leaves.
constexpr const char* kKilledChild = "TRAILSCOPE_KILLED_AFTER_COLLECTING";

TEST_F(EconomyFlow, CollectedIncomeIsInTheSaveWhenTheGameIsKilledAfterwards) {
    if (std::getenv(kKilledChild)) {
        Frame();  // the game manager starts the count at 200
        Click(menu().btn_OnlineRevenue->gameObject());
        Seconds(0.4f);
        auto* panel = dynamic_cast<game::OnlineRevenuePanel*>(game::UIManager::Instance().Top());
        ASSERT_TRUE(panel) << TopName();
        platform::FileWriteQueue::Flush();  // the first start's own save is behind us
        const uint64_t writes = platform::FileWriteQueue::WritesDone();
        Click(panel->btn_No->gameObject());
        std::printf("data=%s\nmoney=%d\n", dir.path().c_str(), game::SaveData::Instance().Money());
        std::fflush(stdout);
        // The game goes on a little, as it would in the background, then the phone kills it.
        for (int i = 0; i < 300 && platform::FileWriteQueue::WritesDone() == writes; ++i) {
            Frame();
            usleep(1000);
        }
        raise(SIGKILL);
    }
    const std::string out =
        savetest::Run(std::string(kKilledChild) + "=1 /proc/" + std::to_string(::getpid()) +
                      "/exe --gtest_filter=EconomyFlow.CollectedIncome* 2>/dev/null");
    const auto data = out.find("data="), money = out.find("money=");
    ASSERT_TRUE(data != std::string::npos && money != std::string::npos) << out;
    const std::string folder = out.substr(data + 5, out.find('\n', data) - data - 5);
    const int collected = std::atoi(out.c_str() + money + 6);
    EXPECT_EQ(collected, 3200) << "3000 and the income of 200";
    platform::Paths::SetPersistentDataPath(folder);
    auto stored = game::IOHelper::GetData<game::SaveData>(game::GameDefines::SAVEDATA_FILENAME());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Money(), collected) << "the coins died with the process";
    std::filesystem::remove_all(folder);
    platform::Paths::SetPersistentDataPath(dir.path());
}

}  // namespace
