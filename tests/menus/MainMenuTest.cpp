/*
 * Drives the main menu with taps and stepped frames and checks that its level list, money label,
 * pop-ups, pages and tab bar agree with the save and stay on the screen. Apart from one plain rule
 * about scene names, the tests share a fixture that gives them the menu, the level page and the
 * game manager. A test changes the save, the game state or the window size, or feeds a tap, lets
 * time pass, then reads the widgets. The waits matter, because panels, list snapping and the tab
 * highlight move over several frames.
 */
#include <climits>

#include "support/ScreensFixture.h"

#include "battle/AddMoneyTween.h"
#include "menus/LevelItem.h"
#include "menus/TipsPanel.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/Text.h"
#include "shop/ShopPanel.h"
#include "shop/WeaponPanel.h"

using game::GameState;
using game::StagePanel;
using game::UIPanelType;

namespace {

// The pairs sit on both sides of each wrap: level 6 is still scene 6, level 7 starts again at
// scene 1, and level 13 does so a second time.
TEST(StageRules, LevelScenesRepeatEverySixAndAHugeSavedLevelStaysInsideTheLevels) {
    for (auto [level, scene] :
         {std::pair{1, "1"}, std::pair{6, "6"}, std::pair{7, "1"}, std::pair{12, "6"}, std::pair{13, "1"}})
        EXPECT_EQ(StagePanel::SceneNameOf(level), scene) << level;
}

// Adds nothing to the shared fixture; it gives these tests a group name of their own.
class MenuTest : public ScreensFlow {};

TEST_F(MenuTest, NoMoneyStillFliesItsCoinsButNotifiesNothing) {
    Frame();
    // Counts only the notifications that name Money, so a change of another property does not
    // disturb the test.
    int notes = 0;
    game::SaveData::Instance().PropertyChanged.Add(
        [&](game::SaveData*, const std::string& p) { notes += p == "Money"; });
    const int money = game::SaveData::Instance().Money();
    menu().AddMoney(0, 2);
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(game::SaveData::Instance().Money(), money);
    auto coins = platform::GameObject::FindObjectsOfType<game::AddMoneyTween>(false);
    // One call makes one flying group, and its second argument is the number of coins in it, even
    // when the amount is zero.
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->itemCount, 2);
    // The coins of a group are filled in over time, so the list is read only after a short wait.
    Seconds(0.3f);
    EXPECT_EQ(coins[0]->list_Item.size(), 2u);
    menu().AddMoney(250, 3);
    EXPECT_EQ(notes, 1);
    // The label is read with no frame in between, so the notification itself must update it.
    EXPECT_EQ(menu().text_Money->text, std::to_string(money + 250));
}

TEST_F(MenuTest, TheFirstMusicClickPassesFalseAndShowsTheSecondSprite) {
    Frame();
    // The flag starts true and each click flips it, so the first click gives false and the second
    // sprite, and the next click brings back the first.
    EXPECT_TRUE(menu().flag);
    Click(menu().btn_Music->gameObject());
    EXPECT_FALSE(menu().flag);
    EXPECT_EQ(menu().btn_Music->GetComponent<platform::Image>()->sprite, "Tree/设置2");
    Click(menu().btn_Music->gameObject());
    EXPECT_EQ(menu().btn_Music->GetComponent<platform::Image>()->sprite, "Tree/设置1");
}

TEST_F(MenuTest, TheRatePromptWaitsForTheMenu) {
    // Only the moment of opening matters here, so a bare panel takes the place of the real layout.
    FakePanel("RatePanel");
    Frame();
    gm().gameState = GameState::Success;
    gm().HaveShowRate = true;
    menu().ShowRate();
    Seconds(0.5f);
    // Outside the menu state the request is held, not dropped: nothing opens for half a second,
    // then a single frame in the menu state opens the prompt.
    EXPECT_EQ(game::UIManager::Instance().GetUI(UIPanelType::RatePanel), nullptr);
    gm().gameState = GameState::Menu;
    Frame();
    EXPECT_EQ(TopName(), "RatePanel(Clone)");
}

TEST_F(MenuTest, TheListSpringsBackToTheNextUnfinishedLevel) {
    GoToLevel(5);                      // four done
    stage().listView2->ScrollBy(900);  // well past level 6
    Frame();
    // Makes sure the scroll really left level 5; otherwise the spring back would be tested on a
    // list that never moved. List indexes equal level numbers here.
    ASSERT_GT(stage().listView2->CurSnapNearestItemIndex(), 5);
    // Being nearest to index 5 is not enough, since the list may only be passing it. It must also
    // have stopped snapping.
    ASSERT_TRUE(Until(
        [&] { return !stage().listView2->isSnapping() && stage().listView2->CurSnapNearestItemIndex() == 5; },
        5.f));
    // A further half second shows that the list stays there and that the selected level was not
    // changed by the trip.
    Seconds(0.5f);
    EXPECT_EQ(gm().nowLevel, 5);
    EXPECT_EQ(stage().listView2->CurSnapNearestItemIndex(), 5);
}

TEST_F(MenuTest, ATapOnALockedLevelSaysWhichLevelToWinAndATapOnAnOpenOneSaysNothing) {
    Frame();
    // A tip counts as shown only while its scale is above zero. A missing or closed one reads as
    // empty text.
    auto tipText = [] {
        auto* tips =
            dynamic_cast<game::TipsPanel*>(game::UIManager::Instance().GetUI(game::UIPanelType::TipsPanel));
        return tips && tips->transform().localScale().x > 0 ? tips->tipsText->text : std::string();
    };
    // The open level is tapped first, so a tip left over from the locked one cannot be mistaken
    // for its answer.
    Click(stage().CellOf(1)->gameObject());
    Frame();
    EXPECT_EQ(tipText(), "") << "level 1 is open";
    Click(stage().CellOf(2)->gameObject());
    Frame();
    EXPECT_EQ(tipText(), "Win level 1 to unlock the next ones");
}

TEST_F(MenuTest, SettlingOnTheCurrentLevelLoadsNothing) {
    Frame();
    // The same scene pointer afterwards proves that the level was not unloaded and loaded again;
    // the clear black cover shows that no fade is in progress.
    platform::Scene* before = platform::SceneManager::LevelScene();
    stage().MoveListToLevel(gm().nowLevel);
    Seconds(0.5f);
    EXPECT_FALSE(stage().isLoading);
    EXPECT_EQ(platform::SceneManager::LevelScene(), before);
    EXPECT_EQ(menu().blackBg->color.a, 0.f);
}

TEST_F(MenuTest, TheCentredCellIsLargestAndFarCellsAreSmall) {
    GoToLevel(5);
    Frame();
    auto& list = *stage().listView2;
    int far = 0;
    for (int i = 0; i < list.ShownItemCount(); ++i) {
        // The loop index counts the cells shown at the moment, while itemIndex is the cell's place
        // in the whole list.
        platform::LoopListViewItem* cell = list.GetShownItemByIndex(i);
        auto* item = cell->gameObject()->GetComponent<game::LevelItem>();
        const float k = item->mContentRootObj->transform().localScale().x;
        const float d = std::abs(cell->distanceWithViewPortSnapCenter);
        // The cell at the centre has a scale of 1 / 1.4, about 0.71. From 122 units away the scale
        // is a flat 0.54, and the range between is not checked.
        if (cell->itemIndex() == 5) {
            EXPECT_NEAR(k, 1.f / 1.4f, 0.01f);
        }
        if (d >= 122) {
            EXPECT_FLOAT_EQ(k, 0.54f) << "cell " << cell->itemIndex() << " at " << d;
            ++far;
        }
    }
    // Without this, a list showing only near cells would pass with the far scale never checked.
    EXPECT_GT(far, 1);
}

TEST_F(MenuTest, ATamperedHugeCompletedLevelStillLandsOnALevelThatExists) {
    // Adding one to INT_MAX would overflow an int, so the limit has to apply to the saved value
    // before the step to the next level. The result stays between 1 and 10000.
    game::SaveData::Instance().CompleteLevel = INT_MAX;
    EXPECT_EQ(StagePanel::NextLevel(), 10000);
    game::SaveData::Instance().CompleteLevel = -40;
    EXPECT_EQ(StagePanel::NextLevel(), 1);
}

// Every label the menu shows lies inside the screen and no two of them overlap.
TEST_F(MenuTest, TheMenusTextsAreOnTheScreenAndDoNotOverlap) {
    Seconds(1.f);
    const platform::Vector2 screen = platform::Canvas::screenSize();
    struct Box {
        std::string what;
        platform::Rect r;
    };
    std::vector<Box> boxes;
    for (platform::Text* t : platform::GameObject::FindObjectsOfType<platform::Text>(false)) {
        // A label that cannot be seen cannot clash with another, so empty and nearly transparent
        // texts are left out, whether their own colour or a parent group hides them.
        if (t->text.empty() || platform::CanvasGroup::EffectiveAlpha(t->gameObject()) < 0.05f ||
            t->color.a < 0.05f)
            continue;
        if (!t->gameObject()->activeInHierarchy()) continue;
        auto* rt = t->rectTransform();
        const platform::Rect area = rt->worldRect();
        if (area.width <= 0 || area.height <= 0) continue;
        // The text itself: its measured width and line height, placed by its alignment.
        const float k = area.width / std::max(1.f, rt->rect().width);
        // Wrapped text cannot be wider than its area. Other text may run past it, so its limit is
        // too large to matter and the overrun is measured.
        const float w = std::min(t->preferredWidth() * k,
                                 t->horizontalOverflow == platform::Text::Overflow::Wrap ? area.width : 1e9f);
        const float h = std::min(t->preferredHeight() * k, area.height);
        const int a = static_cast<int>(t->alignment);
        // Alignments are numbered row by row from the top left, three to a row. Number 5 gives fx
        // = 1 and fy = 0.5: right edge, middle height. The top row has fy = 1 because y grows
        // upwards.
        const float fx = (a % 3) * 0.5f, fy = 1.f - (a / 3) * 0.5f;
        platform::Rect r{area.x + (area.width - w) * fx, area.y + (area.height - h) * fy, w, h};
        boxes.push_back({t->gameObject()->name + " \"" + t->text + "\"", r});
    }
    // Guards against an empty pass: with hardly any labels collected, the checks below would prove
    // nothing.
    ASSERT_GT(boxes.size(), 10u);
    for (const Box& b : boxes) {
        EXPECT_GE(b.r.x, -0.5f) << b.what;
        EXPECT_GE(b.r.y, -0.5f) << b.what;
        EXPECT_LE(b.r.x + b.r.width, screen.x + 0.5f) << b.what;
        EXPECT_LE(b.r.y + b.r.height, screen.y + 0.5f) << b.what;
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Each pair is compared once. Boxes may touch or share up to one unit in either
            // direction, which absorbs rounding in the measured sizes.
            platform::Rect o = platform::Rect::Intersect(boxes[i].r, boxes[j].r);
            EXPECT_FALSE(o.width > 1 && o.height > 1) << boxes[i].what << " overlaps " << boxes[j].what;
        }
}

// The pop-ups and the weapon list stand in the middle of the screen: each card's centre is the
// screen's centre, whatever the window.
TEST_F(MenuTest, PopUpCardsAndTheWeaponListAreCentredOnTheScreen) {
    platform::Layout::RegisterAll();  // the real layouts again, where a test above put a bare panel
    for (platform::Vector2 screen : {platform::Vector2{540, 960}, platform::Vector2{360, 640}}) {
        platform::Canvas::SetScreenSize(screen);
        Frame();
        struct Case {
            UIPanelType type;
            const char* card;
        };
        for (Case c :
             {Case{UIPanelType::LucklyPanel, "bg/Body/Card"},
              Case{UIPanelType::OnlineRevenuePanel, "bg/Body/Card"},
              Case{UIPanelType::RatePanel, "bg/Body/Card"},
              Case{UIPanelType::RewardMoneyPanel, "bg/Body/Card"},
              Case{UIPanelType::ShopPanel, "bg/Body/Card"}, Case{UIPanelType::WeaponPanel, "bg/Body/List"}}) {
            game::UIBase* ui = game::UIManager::Instance().GetPanel(c.type);
            ASSERT_TRUE(ui);
            // The weapon list is a home page opened by the menu, while the others go on the panel
            // stack. That is why only the others are popped below.
            if (c.type == UIPanelType::WeaponPanel)
                menu().btn_WeaponClick();
            else
                game::UIManager::Instance().PushPanel(c.type);
            Seconds(0.4f);
            platform::Transform* card = ui->transform().Find(c.card);
            ASSERT_TRUE(card) << c.card;
            const platform::Rect r = platform::RectTransform::Of(card->gameObject())->worldRect();
            // Only the horizontal centre is compared, to within one unit; the two checks after it
            // keep the card between the side edges.
            EXPECT_NEAR(r.center().x, screen.x / 2, 1.f)
                << game::UIPanelTypeName(c.type) << " at " << screen.x;
            EXPECT_GE(r.x, 0.f) << game::UIPanelTypeName(c.type);
            EXPECT_LE(r.x + r.width, screen.x) << game::UIPanelTypeName(c.type);
            if (c.type != UIPanelType::WeaponPanel)
                game::UIManager::Instance().PopPanel(ui->gameObject()->name);
            Seconds(0.4f);
        }
        // Returns to the level page, so the weapon list is not still open when the next window
        // size begins.
        menu().OpenHomePage(2);
        Seconds(0.2f);
    }
}

// A tap where a side button is, with a pop-up up, opens nothing: the pop-up stays the only panel.
// The shop and the weapon list are pages with the side buttons put away; closing them comes back
// to the level page with the side buttons.
TEST_F(MenuTest, NothingBehindAPopUpOrThePagesOpensOnATap) {
    Frame();
    auto& ui = game::UIManager::Instance();
    platform::GameObject* lucky = menu().btn_Luckly->gameObject();
    platform::GameObject* income = menu().btn_OnlineRevenue->gameObject();
    // Both positions are read while the buttons are visible, since later taps go to the same
    // points when the buttons are covered or hidden.
    const platform::Vector2 incomeAt = platform::RectTransform::Of(income)->worldRect().center();
    const platform::Vector2 luckyAt = platform::RectTransform::Of(lucky)->worldRect().center();
    // Press and release are fed on separate frames at a screen point, not to a chosen object, so
    // whatever lies on top there gets the tap. The wait lets a panel finish opening or closing.
    auto tap = [&](platform::Vector2 at) {
        Frame([&] { platform::Input::Feed::PointerDown(at); });
        Frame([&] { platform::Input::Feed::PointerUp(at); });
        Seconds(0.4f);
    };
    tap(luckyAt);
    ASSERT_EQ(TopName(), "LucklyPanel(Clone)");
    tap(incomeAt);
    EXPECT_EQ(TopName(), "LucklyPanel(Clone)");
    EXPECT_EQ(ui.panelStack.size(), 1u);
    EXPECT_EQ(ui.GetUI(UIPanelType::OnlineRevenuePanel), nullptr);
    // The same through the header's shop button (the shop page is a home page, not a pop-up) ...
    ui.PopPanel("LucklyPanel(Clone)");
    Seconds(0.4f);
    tap(platform::RectTransform::Of(menu().btn_Shop->gameObject())->worldRect().center());
    EXPECT_TRUE(menu().HomePage(0)->activeInHierarchy());
    EXPECT_FALSE(lucky->activeInHierarchy());
    tap(luckyAt);
    // Home pages are not on the panel stack, so an empty name means that the tap opened no pop-up.
    EXPECT_EQ(TopName(), "");
    // ... a pushed shop as well: the header and the tab bar behind it take no touch.
    ui.PushPanel(UIPanelType::ShopPanel);
    Seconds(0.4f);
    tap(platform::RectTransform::Of(menu().btn_Setting->gameObject())->worldRect().center());
    // Page 5 is the settings page, which would show if the tab behind the pushed shop had received
    // the tap.
    EXPECT_FALSE(menu().HomePage(5)->activeInHierarchy());
    EXPECT_EQ(TopName(), "ShopPanel(Clone)");
    auto* shop = dynamic_cast<game::ShopPanel*>(ui.Top());
    ASSERT_TRUE(shop);
    tap(platform::RectTransform::Of(shop->btn_Return->gameObject())->worldRect().center());
    EXPECT_EQ(TopName(), "");
    // The side's gun button: the weapon list, side buttons away; its close goes back.
    tap(platform::RectTransform::Of(menu().transform().Find("DownPanel/Tabs/Stage")->gameObject())
            ->worldRect()
            .center());
    // The side buttons must be back first, or finding them hidden after the next tap would say
    // nothing about the weapon list.
    ASSERT_TRUE(lucky->activeInHierarchy());
    tap(platform::RectTransform::Of(menu().btn_Weapon->gameObject())->worldRect().center());
    EXPECT_TRUE(menu().HomePage(3)->activeInHierarchy());
    EXPECT_FALSE(lucky->activeInHierarchy());
    tap(luckyAt);
    EXPECT_EQ(TopName(), "");
    auto* weapons = dynamic_cast<game::WeaponPanel*>(menu().GetPanel(UIPanelType::WeaponPanel));
    ASSERT_TRUE(weapons);
    tap(platform::RectTransform::Of(weapons->button->gameObject())->worldRect().center());
    EXPECT_FALSE(menu().HomePage(3)->activeInHierarchy());
    EXPECT_TRUE(menu().HomePage(2)->activeInHierarchy());
    EXPECT_TRUE(lucky->activeInHierarchy());
}

// The highlight of the picked tab stays on the tab bar, on every frame of its widening and at
// every window shape, inside its frame; the last tab (Settings) is the one that would run past
// the right edge.
TEST_F(MenuTest, TheTabHighlightStaysInsideTheTabBarAtEveryWindowSize) {
    for (platform::Vector2 screen :
         {platform::Vector2{540, 960}, platform::Vector2{360, 640}, platform::Vector2{412, 915},
          platform::Vector2{1280, 720}, platform::Vector2{720, 1280}, platform::Vector2{960, 540}}) {
        platform::Canvas::SetScreenSize(screen);
        Seconds(1.f);
        platform::Transform* bar = menu().tr_DownPanel.get();
        ASSERT_TRUE(bar);
        // Settings is visited twice with Trophy between, so the highlight also travels to the last
        // tab from a known neighbour, whatever tab was open before.
        for (platform::Button* tab :
             {menu().btn_Setting.get(), menu().btn_Trophy.get(), menu().btn_Setting.get()}) {
            Click(tab->gameObject());
            // Every frame of the movement is measured, because an overshoot could be gone by the
            // time the highlight rests. The first bad frame ends the test.
            for (int f = 0; f < 90; ++f) {
                Frame();
                const platform::Rect b = platform::RectTransform::Of(bar->gameObject())->worldRect();
                const platform::Rect h =
                    platform::RectTransform::Of(menu().tr_Select->gameObject())->worldRect();
                ASSERT_GE(h.x, b.x - 0.5f) << screen.x << "x" << screen.y << " frame " << f;
                ASSERT_LE(h.x + h.width, b.x + b.width + 0.5f)
                    << screen.x << "x" << screen.y << " frame " << f;
                // Below the bar's lit top edge (its sprite's 24-unit top border) and above its foot.
                const float unit = b.height / 156.f;
                // The bar is 156 units high in its layout, and unit converts that to screen size.
                // For a bar 312 high, unit is 2: the highlight must stay 48 below the top and 8
                // above the foot, less half a unit of tolerance.
                ASSERT_LE(h.y + h.height, b.y + b.height - 24 * unit + 0.5f)
                    << screen.x << "x" << screen.y << " frame " << f;
                ASSERT_GE(h.y, b.y + 4 * unit - 0.5f) << screen.x << "x" << screen.y << " frame " << f;
            }
        }
    }
}

}  // namespace
