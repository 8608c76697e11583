// From a won level to the next one with a new weapon, all through the pointer: the double reward
// through a (simulated) video, a purchase on the weapon page, the next level played with it.
#include "support/ScreensFixture.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/LoopListView.h"
#include "shop/WeaponItem.h"
#include "shop/WeaponPanel.h"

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

}  // namespace
