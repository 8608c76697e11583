// The weapon page and the money shop through the menu and the pointer.
#include "data/DataManager.h"
#include "data/MyData.h"
#include "data/SaveManager.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/Text.h"
#include "shop/ShopPanel.h"
#include "shop/WeaponItem.h"
#include "shop/WeaponPanel.h"
#include "support/ScreensFixture.h"

using platform::DateTime;

namespace {

class ShopTest : public ScreensFlow {
protected:
    // The clock is static and outlives a test. The daily gift test installs a lambda that refers
    // to its own local variable, so the clock must be put back before anything reads it again.
    void TearDown() override {
        game::ShopPanel::clock = [] { return DateTime::Now(); };
        ScreensFlow::TearDown();
    }
    game::WeaponPanel& weapons() {
        return *dynamic_cast<game::WeaponPanel*>(menu().GetPanel(game::UIPanelType::WeaponPanel));
    }
    // Gives nullptr when no card found carries the id, so callers assert the result before using
    // it.
    game::WeaponItem* Card(int id) {
        for (auto* c : platform::GameObject::FindObjectsOfType<game::WeaponItem>(false))
            if (c->ID == id) return c;
        return nullptr;
    }
    // The weapon page shown, scrolled until weapon `id`'s card is in view.
    game::WeaponItem* ShowCard(int id) {
        Frame();
        menu().btn_WeaponClick();
        Seconds(0.2f);
        // The id doubles as the row index, which holds only while the table's ids run from 0 in
        // row order.
        weapons().listView2->MovePanelToItemIndex(id, 0);
        Seconds(0.2f);
        return Card(id);
    }
    // Each call pushes the panel again, so a test calls this once and keeps the reference.
    game::ShopPanel& shop() {
        game::UIManager::Instance().PushPanel(game::UIPanelType::ShopPanel);
        Seconds(0.4f);
        return *dynamic_cast<game::ShopPanel*>(game::UIManager::Instance().Top());
    }
    // Returns a reference into the table and throws on an unknown id, since there is no row to
    // refer to.
    static const game::MyWeaponData& Row(int id) {
        for (auto& r : game::MyData::myweapondatas)
            if (r.id == id) return r;
        throw std::runtime_error("no weapon");
    }
    // Fetches the save on each call, so it still answers correctly after the instance has been
    // reset.
    bool Owns(int id) {
        auto& got = game::SaveData::Instance().List_WeaponGot();
        return std::find(got.begin(), got.end(), id) != got.end();
    }
};

TEST_F(ShopTest, AFreshSaveOwnsWeaponZeroAndEveryRowHasACardWithItsFigures) {
    Frame();
    EXPECT_TRUE(Owns(0));
    game::WeaponItem* card = ShowCard(0);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->obj_Got->activeSelf());
    EXPECT_FALSE(card->btn_Buy->gameObject()->activeSelf());
    EXPECT_NE(card->mItemDataIndex, -1) << "a 3D model for the card";
    const int last = static_cast<int>(game::MyData::myweapondatas.size()) - 1;
    game::WeaponItem* far = ShowCard(last);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->text_Money->text, std::to_string(Row(last).money));
    EXPECT_EQ(far->text_Name->text, Row(last).name);
    EXPECT_TRUE(far->btn_Buy->gameObject()->activeSelf());
    // One past the last row and -1 are the nearest indexes outside the list; both must give no
    // item.
    EXPECT_EQ(weapons().OnGetItemByIndex(*weapons().listView2, last + 1), nullptr);
    EXPECT_EQ(weapons().OnGetItemByIndex(*weapons().listView2, -1), nullptr);
}

// Every weapon on a display (the level page's stand, each weapon card) is seen whole by the
// display's camera with its middle in the middle of the picture, whatever its shape, once it is
// shown (a display reads a weapon's model when it first shows it).
TEST_F(ShopTest, EveryDisplayedWeaponIsWholeAndCentredInItsPicture) {
    ShowCard(0);
    int seen = 0;
    for (auto* slot : platform::GameObject::FindObjectsOfType<platform::DisplaySlot>(true)) {
        const std::string& name = slot->gameObject()->name;
        if (name != "Model" && name != "Gun") continue;  // the stand and the cards
        auto* cam = slot->cameraObject()->GetComponent<platform::Camera>();
        ASSERT_TRUE(cam);
        platform::Transform* stage = slot->stage();
        const bool stageShown = stage->gameObject()->activeSelf();
        // The stage, and each holder in turn, is switched on just for measuring. Both get their
        // earlier state back, the holder before the `continue` below, so that holders without a
        // model are restored too.
        stage->gameObject()->SetActive(true);
        for (int i = 0; i < stage->childCount(); ++i) {
            platform::Transform& holder = *stage->GetChild(i);
            const bool shown = holder.gameObject()->activeSelf();
            holder.gameObject()->SetActive(true);
            platform::Vector3 lo, hi;
            // The bounds come in the holder's own space, which is why each corner goes through
            // TransformPoint before the camera sees it.
            const bool hasModel = platform::DisplaySlot::ModelBounds(holder, lo, hi);
            holder.gameObject()->SetActive(shown);
            if (!hasModel) continue;
            ++seen;
            // The limits start inverted, so the first corner replaces all four.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (int c = 0; c < 8; ++c) {
                // Each bit of c picks the low or high side of one axis, so 0 to 7 cover the box's
                // eight corners: c = 5 (binary 101) takes hi.x, lo.y, hi.z.
                const platform::Vector3 corner(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
                const platform::Vector3 v = cam->WorldToViewportPoint(holder.TransformPoint(corner));
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
            }
            const std::string what = name + " " + holder.gameObject()->name;
            // Viewport coordinates run from 0 to 1 across the picture, so a corner outside that
            // range would be cut off.
            EXPECT_GE(minX, 0.f) << what;
            EXPECT_LE(maxX, 1.f) << what;
            EXPECT_GE(minY, 0.f) << what;
            EXPECT_LE(maxY, 1.f) << what;
            // A model spanning 0.20 to 0.84 has its middle at 0.52 and passes; one spanning 0.30
            // to 0.84 has it at 0.57 and fails.
            EXPECT_NEAR((minX + maxX) / 2, 0.5f, 0.03f) << what << " sits off the middle";
        }
        stage->gameObject()->SetActive(stageShown);
    }
    // Also keeps the test from passing when the loop found no models to measure.
    EXPECT_GT(seen, static_cast<int>(game::MyData::myweapondatas.size()))
        << "the stand's and a card's models";
}

TEST_F(ShopTest, BuyingWithTooLittleMoneyRefusesAndSpendsNothing) {
    game::WeaponItem* card = ShowCard(1);
    ASSERT_TRUE(card);
    auto& save = game::SaveData::Instance();
    // One coin short is the closest sum that must still be refused.
    save.SetMoney(Row(1).money - 1);
    Click(card->btn_Buy->gameObject());
    EXPECT_EQ(save.Money(), Row(1).money - 1);
    EXPECT_FALSE(Owns(1));
    EXPECT_EQ(menu().lastTips, *game::DataManager::Instance().GetLocalText("1047"));
}

TEST_F(ShopTest, BuyingWithExactlyThePriceOwnsSelectsAndSavesTheWeaponOnce) {
    game::WeaponItem* card = ShowCard(3);
    ASSERT_TRUE(card);
    auto& save = game::SaveData::Instance();
    // The exact price is the smallest sum that buys, and it leaves 0, so a second charge could not
    // go unnoticed.
    save.SetMoney(Row(3).money);
    Click(card->btn_Buy->gameObject());
    Click(card->btn_Buy->gameObject());  // the button is gone: nothing more is spent
    EXPECT_EQ(save.Money(), 0);
    EXPECT_TRUE(Owns(3));
    EXPECT_EQ(save.nowSelectWeapon, 3);
    EXPECT_TRUE(card->obj_Got->activeSelf());
    // Written at once: a new session reads it back.
    ASSERT_TRUE(game::SaveManager::Flush());
    // Dropping both instances makes the next Instance() call build them afresh, so the checks
    // below read stored values. The flush has to come first, and the `save` reference above must
    // not be used from here on.
    game::SaveData::ResetInstance();
    game::SaveData2::ResetInstance();
    EXPECT_TRUE(Owns(3));
    EXPECT_EQ(game::SaveData::Instance().nowSelectWeapon, 3);
    EXPECT_EQ(game::SaveData::Instance().Money(), 0);
}

TEST_F(ShopTest, TheDailyGiftComesOncePerCalendarDayAndNotAgainWhenTheClockGoesBack) {
    DateTime now = DateTime::Make(2026, 12, 31, 20);
    // Captures `now` by reference, so assigning to it later moves the panel's clock. It is
    // installed before the panel opens so that the panel never sees the real date.
    game::ShopPanel::clock = [&] { return now; };
    game::ShopPanel& s = shop();
    s.CheckDailyGift();
    auto& save = game::SaveData::Instance();
    const int money = save.Money();
    ASSERT_TRUE(s.btn_Free->gameObject()->activeSelf());
    Click(s.btn_Free->gameObject());
    Click(s.btn_Free->gameObject());
    EXPECT_EQ(save.Money(), money + 300) << "once";
    EXPECT_FALSE(s.btn_Free->gameObject()->activeSelf());
    EXPECT_TRUE(s.obj_Received->activeSelf());
    struct Case {
        DateTime at;
        bool available;
    } cases[] = {
        {DateTime::Make(2026, 12, 31, 23, 59), false},  // the same day
        {DateTime::Make(2026, 6, 1), false},            // the clock set back
        {DateTime::Make(2025, 12, 31), false},          // a year back, a later day of the year
        {DateTime::Make(2027, 1, 1), true},             // 31 December, then 1 January
    };
    // No case claims the gift, so each one is judged against the claim of 31 December 2026. The
    // last case has a smaller day of the year than the claim (1 against 365), so the year has to
    // count as well.
    for (const Case& c : cases) {
        now = c.at;
        s.CheckDailyGift();
        EXPECT_EQ(s.btn_Free->gameObject()->activeSelf(), c.available) << c.at.ToIso8601();
    }
}

TEST_F(ShopTest, TheVideoPaysAWholeSumFrom100To1000AndShowsIt) {
    game::ShopPanel& s = shop();
    auto& save = game::SaveData::Instance();
    for (int seed = 0; seed < 300; ++seed) {
        // A fixed seed per round makes a failing sum repeatable, and 300 of them sample the range
        // widely.
        platform::Random::Seed(seed);
        // Read anew each round because the winnings add up in the same save.
        const int before = save.Money();
        game::EventCenter::Broadcast(game::EventTypeEnum::AdFreeMoney);
        const int won = save.Money() - before;
        ASSERT_GE(won, 100);
        ASSERT_LE(won, 1000);
        ASSERT_TRUE(s.obj_MoneyTween->activeSelf());
        Frame();
    }
}

// The shop page pushed as a pop-up (the header's "+" now opens the page as its tab does, but the
// panel can still be pushed). Closed with Return, from another tab or from the Shop tab itself,
// the page is the Shop tab's again: whole, and its buttons answer.
TEST_F(ShopTest, TheShopTabShowsItsPageAfterTheHeadersPopUpWasClosed) {
    Frame();
    platform::GameObject* tab = menu().transform().Find("DownPanel/Tabs/Shop")->gameObject();
    platform::GameObject* huntTab = menu().transform().Find("DownPanel/Tabs/Stage")->gameObject();
    // The tab's page and the pop-up are one panel object: the Return button clicked after the push
    // is reached through this pointer.
    auto* page = dynamic_cast<game::ShopPanel*>(menu().GetPanel(game::UIPanelType::ShopPanel));
    ASSERT_TRUE(page);
    // The first round opens the pop-up over the Stage tab, the second over the Shop tab, where the
    // page is already showing.
    for (bool fromShopTab : {false, true}) {
        Click((fromShopTab ? tab : huntTab));
        Seconds(0.3f);
        game::UIManager::Instance().PushPanel(game::UIPanelType::ShopPanel);
        Seconds(0.4f);
        ASSERT_EQ(TopName(), "ShopPanel(Clone)");
        Click(page->btn_Return->gameObject());
        Seconds(0.5f);
        EXPECT_EQ(TopName(), "");
        // Page 0 belongs to the Shop tab, so after closing it may be active only in the second
        // round.
        EXPECT_EQ(menu().HomePage(0)->activeInHierarchy(), fromShopTab)
            << "the page is shown only on its tab";
        Click(tab);
        Seconds(0.4f);
        ASSERT_TRUE(menu().HomePage(0)->activeInHierarchy());
        // Compared exactly: the page must be back at full size, with nothing left over from the
        // pop-up's opening or closing.
        EXPECT_EQ(page->transform().localScale().x, 1.f) << (fromShopTab ? "from the Shop tab" : "from Hunt");
        EXPECT_EQ(page->body()->localScale().x, 1.f);
        // Cleared so that the 6 below can come only from this click; otherwise the second round
        // would pass on the first one's value.
        gm().WhitchAd = 0;
        Click(page->btn_AdFree->gameObject());
        EXPECT_EQ(gm().WhitchAd, 6) << "the page's video button answers";
        // Gives the video time to start, then the loop runs frames until it has ended, so the next
        // round's clicks begin with no ad showing.
        Seconds(0.2f);
        while (platform::AdMediation::IsShowing()) Frame();
    }
}

}  // namespace
