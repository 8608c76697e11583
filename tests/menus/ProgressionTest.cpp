// Trophies, the leaderboard and profile, the settings page and the small panels, on the real menu.
#include <algorithm>

#include "support/ScreensFixture.h"

#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/MyData.h"
#include "data/SaveManager.h"
#include "menus/HookPanel.h"
#include "menus/JuHuaPanel.h"
#include "menus/PlayerInfoPanel.h"
#include "menus/RankItem.h"
#include "menus/RankNames.h"
#include "menus/RankPanel.h"
#include "menus/RefreshTrophyPanel.h"
#include "menus/RookiePanel.h"
#include "menus/SettingPanel.h"
#include "menus/TipsPanel.h"
#include "menus/TrophyItem.h"
#include "menus/TrophyListItem.h"
#include "menus/TrophyPanel.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/MaxAdManager.h"

using namespace game;
using platform::GameObject;

namespace {

// Fixture for tests that run on the real menu and its panels. The helpers read trophy state from
// two sides: the cell that is on screen and the timer in the record. A test can therefore change
// one and check the other.
class Progression : public ScreensFlow {
protected:
    // The cast result is dereferenced at once, so this may only be called while the menu can hand
    // out its trophy page.
    TrophyPanel& trophies() { return *dynamic_cast<TrophyPanel*>(menu().GetPanel(UIPanelType::TrophyPanel)); }
    // The shown cell of trophy `n` on the trophy page, or nullptr.
    TrophyItem* Cell(int n) {
        // The argument false leaves inactive objects out of the search, so a trophy whose cell is
        // hidden or was never filled gives nullptr.
        for (TrophyItem* c : GameObject::FindObjectsOfType<TrophyItem>(false))
            if (c->ID == n) return c;
        return nullptr;
    }
    // Seconds still missing until trophy n is fully charged: 0 means full, and a larger number
    // means less charge. The lookup uses at(), so the trophy must already have a timer in the
    // record.
    int Remaining(int n) { return SaveData2::Instance().Trophytime().at(n); }
    // Opens the page as a player does, through the tab button. The frame after the click lets the
    // list build its rows, which Cell() depends on. An ASSERT that fails here leaves only this
    // helper, not the calling test.
    void OpenTrophies() {
        Frame();
        Click(menu().btn_Trophy->gameObject());
        Frame();
        ASSERT_TRUE(menu().HomePage(1)->activeInHierarchy());
        ASSERT_GT(trophies().listView2->ShownItemCount(), 0) << "rows of the trophy page";
    }
};

// The timer counts down once per second while the page is open. From 5 it reads 2 after 3.05 s, 1
// after 4.05 s and 0 after 5.05 s. The extra 0.05 s keeps each check just past a tick instead of
// exactly on it.
TEST_F(Progression, TrophiesChargeASecondPerSecondOnTheirPageAndKeepTheirChargeInTheRecord) {
    OpenTrophies();
    TrophyPanel::GetTrophy(1);
    SaveData2::Instance().SetTrophyTime(1, 5);
    SaveData2::Instance().SetTrophyTime(2, 0);  // fully charged stays at 0
    Seconds(3.05f);
    EXPECT_EQ(Remaining(1), 2);
    EXPECT_EQ(Remaining(2), 0);
    Seconds(1.f);
    ASSERT_TRUE(Cell(1));
    EXPECT_EQ(Cell(1)->text_Progress->text, "1s");
    Seconds(1.f);
    EXPECT_EQ(Cell(1)->text_Progress->text, "") << "a full charge shows no seconds";
    EXPECT_FLOAT_EQ(Cell(1)->image_Progress->fillAmount(), 1.f);
    // The timers are part of the record: a restart finds them as they were, and time away does
    // not count (the clock is the page's own seconds, never the wall clock).
    auto& save = SaveData::Instance();
    // The timers are stored as two parallel lists, ids and times, so a missing entry in one would
    // pair times with the wrong trophies after loading.
    EXPECT_EQ(save.list_trophytime_id.size(), save.list_trophytime_time.size());
    EXPECT_TRUE(SaveData2::Instance().List_TrophyGet().at(1));
}

// Each payment takes 60 seconds of charge by adding 60 to the remaining time. A payment needs more
// than 60 seconds of charge, so a full trophy of 300 pays four times and keeps its last 60.
TEST_F(Progression, ATrophyOf300SecondsPaysFourTimesThenOffersTheRechargeVideo) {
    OpenTrophies();
    TrophyPanel::GetTrophy(1);
    Frame();
    Frame();
    TrophyItem* cell = Cell(1);
    ASSERT_TRUE(cell);
    // All the sums below rest on this total, so the test stops here if the data gives trophy 1
    // another one.
    ASSERT_EQ(cell->totalSeconds, 300);
    const int pay = DataManager::Instance().list_TrophyData[1].Money;
    const int money = SaveData::Instance().Money();
    for (int i = 0; i < 4; ++i) cell->button_AddMoneyClick();  // charged 300, 240, 180, 120
    EXPECT_EQ(SaveData::Instance().Money(), money + 4 * pay);
    // Four payments of 60 took the timer from 0 to 240, which leaves 300 - 240 = 60 seconds of
    // charge.
    EXPECT_EQ(Remaining(1), 240);
    cell->button_AddMoneyClick();  // charged exactly 60: never pays
    EXPECT_EQ(SaveData::Instance().Money(), money + 4 * pay);
    EXPECT_EQ(TopName(), "RefreshTrophyPanel(Clone)");
    Frame();
    // The video pays out: every trophy is full again and the offer closes.
    TrophyPanel::GetTrophy(2);
    // A second, partly charged trophy shows that the reward fills every timer and not just that of
    // the trophy whose cell was clicked.
    SaveData2::Instance().SetTrophyTime(2, 77);
    // Sends the reward event directly, so this test covers what the reward does without playing a
    // video.
    EventCenter::Broadcast(EventTypeEnum::AdRefreshTrophy);
    EXPECT_EQ(Remaining(1), 0);
    EXPECT_EQ(Remaining(2), 0);
    EXPECT_NE(TopName(), "RefreshTrophyPanel(Clone)");
    Frame();
    EXPECT_EQ(cell->text_Progress->text, "");
}

// Covers the same refill as the event in the test above, but through the offer's own button and an
// ad that really runs.
TEST_F(Progression, TheRefillButtonPlaysARealVideoAndFillsEveryTrophy) {
    OpenTrophies();
    TrophyPanel::GetTrophy(1);
    // Loading an ad takes time, so the button is pressed only once one is ready to show.
    ASSERT_TRUE(Until(
        [] { return platform::AdMediation::IsRewardedAdReady(MaxAdManager::instance->RewardedAdUnitId); }));
    SaveData2::Instance().SetTrophyTime(1, 280);  // 20 s of charge: the cash-in offers the video
    Frame();
    Frame();
    ASSERT_TRUE(Cell(1));
    Cell(1)->button_AddMoneyClick();
    Frame();
    auto* offer = dynamic_cast<RefreshTrophyPanel*>(UIManager::Instance().Top());
    ASSERT_TRUE(offer);
    Frame();
    Click(offer->btn_AD->gameObject());
    // The reward comes with the ad, so the timers are read only after it has left the screen, with
    // 20 s as the limit.
    ASSERT_TRUE(Until([] { return !platform::AdMediation::IsShowing(); }, 20.f));
    Frame();
    EXPECT_EQ(Remaining(1), 0);
    EXPECT_NE(TopName(), "RefreshTrophyPanel(Clone)");
}

TEST_F(Progression, ADamagedTimerNeverPaysMoreThanTheChargeHolds) {
    OpenTrophies();
    TrophyPanel::GetTrophy(1);
    Frame();
    Frame();
    TrophyItem* cell = Cell(1);
    ASSERT_TRUE(cell);
    // A clock set back or an edited file: a timer below 0 counts as full, never as extra charge.
    SaveData2::Instance().SetTrophyTime(1, -100000);
    EXPECT_EQ(cell->Remaining(), 0);
    const int money = SaveData::Instance().Money();
    // Read as full, the timer allows four payments, at charges of 300, 240, 180 and 120; the other
    // six clicks find 60 and pay nothing. If the negative value counted as charge, all ten would
    // pay.
    for (int i = 0; i < 10; ++i) cell->button_AddMoneyClick();
    EXPECT_EQ(SaveData::Instance().Money(), money + 4 * DataManager::Instance().list_TrophyData[1].Money);
    // A remaining time far above the total of 300 would make the filled share negative, so the bar
    // has to stop at 0.
    SaveData2::Instance().SetTrophyTime(1, 1 << 30);  // more than a full charge: shown as empty
    Frame();
    EXPECT_FLOAT_EQ(cell->image_Progress->fillAmount(), 0.f);
}

TEST_F(Progression, ThePageHasRowsOfThreeAndCellsOnlyForTrophiesALevelAwards) {
    OpenTrophies();
    const int rows = static_cast<int>(DataManager::Instance().list_TrophyData.size());
    EXPECT_EQ(trophies().mListItemTotalCount, rows);
    // Three cells share a row and the division rounds up: 6 trophies need (6 + 2) / 3 = 2 rows,
    // and 7 need 3.
    EXPECT_EQ(trophies().listView2->itemTotalCount(), (rows + 2) / 3);
    EXPECT_EQ(trophies().list_RenderTrophy.size(), static_cast<size_t>(rows));
    EXPECT_EQ(TrophyPanel::LevelOfTrophy(1), 5);
    // 0 stands for "no level", which is what keeps the last slot without a cell in the next check.
    EXPECT_EQ(TrophyPanel::LevelOfTrophy(rows), 0) << "the last slot names a trophy no level awards";
    EXPECT_FALSE(Cell(rows)) << "it shows no cell";
    ASSERT_TRUE(Cell(2));
    // Nothing has been won in this record yet, so trophy 2 shows its not-found picture together
    // with the level that awards it.
    EXPECT_FALSE(Cell(2)->Found->activeSelf());
    EXPECT_TRUE(Cell(2)->NotFound->activeSelf());
    EXPECT_EQ(Cell(2)->text_TrophyLevel->text, "10");
}

// Winning records the trophy at once, but the picture flies only when the player is back in the
// menu. The pending trophy in the game manager links the two steps, and the fly-in clears it.
TEST_F(Progression, WinningATrophyLevelRecordsTheTrophyAndFliesItToTheTab) {
    GoToLevel(5);
    PlayLevel();
    ASSERT_TRUE(gm().GetTrophy()) << "level 5 awards trophy 1";
    Win();
    EXPECT_TRUE(SaveData2::Instance().List_TrophyGet().at(1));
    // A newly won trophy starts fully charged, so it can be cashed in straight away.
    EXPECT_EQ(Remaining(1), 0);
    auto* won = dynamic_cast<SuccessPanel*>(UIManager::Instance().Top());
    // Taking the payout is what leads back to the menu; the fly-in cannot start before that.
    won->btn_GetClick();
    ASSERT_TRUE(Until([&] { return !gm().GetTrophy(); })) << "the fly-in ran once back in the menu";
    Seconds(0.5f);
    EXPECT_GT(menu().rawImage_Trophy->transform().localScale().x, 0.5f);
    auto* picture =
        menu().rawImage_Trophy->transform().Find("Model")->gameObject()->GetComponent<platform::RawImage>();
    // The pictures are counted from 0 and the trophies from 1, so trophy 1 has picture 0.
    EXPECT_EQ(picture->texture, trophies().list_RenderTrophy[0]) << "the trophy's own 3D picture flies";
}

// Stars move the player up in proportion, with 15000 stars covering the whole list. For 30 stars
// on 150005 places that is 30 * 150005 / 15000 = 300.01, rounded to 300, and 150005 - 300 =
// 149705. The result stays between 1 and the list length.
TEST(RankRules, TheRankFollowsTheStarTotalAtBothEndsOfTheList) {
    struct Case {
        int stars, length, rank;
    } cases[] = {
        {0, 170005, 170005},   // the last place
        {30, 150005, 149705},  // 300.01 places, rounded to 300
        {15000, 150005, 1},    // the whole scale: first place
        {99999, 150005, 1},    // beyond it: still first
        {1, 1, 1},             // a one-place list
        {5, 0, 1},             // a damaged length is one place
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankPanel::RankOf(c.stars, c.length), c.rank) << c.stars << "/" << c.length;
    // The player's row over its place's row: the fifth row, higher near the top, lower near the end.
    EXPECT_EQ(RankPanel::YOf(1), 720);
    // Rows are 80 high. Near the top the height is 800 - 80 * place: 640 for place 2 and 480 for
    // place 4. From the fifth place on it stays at 400 while the list scrolls beneath.
    EXPECT_EQ(RankPanel::YOf(2), 640);
    EXPECT_EQ(RankPanel::YOf(4), 480);
    EXPECT_EQ(RankPanel::YOf(9), 400);
    // Near the end the height counts up from the last place: (20 - 19 + 1) * 80 = 160, and the
    // last place itself sits at 80.
    EXPECT_EQ(RankPanel::YOf(19, 20), 160);
    EXPECT_EQ(RankPanel::YOf(20, 20), 80);
    // The index counts from the bottom of the ranking: 0 is the last place with no stars, and
    // length - 1 is the first place with the full 15000.
    EXPECT_EQ(RankItem::StarsOf(0, 170005), 0);
    EXPECT_EQ(RankItem::StarsOf(170004, 170005), 15000);
}

TEST(RankRules, TheNameTableHas846AlphabeticalNames) {
    const auto& names = RankNames();
    ASSERT_EQ(names.size(), 846u);
    EXPECT_EQ(names[0], "Abbot");
    EXPECT_EQ(names[1], "Abe");
    EXPECT_EQ(names[844], "Zephaniah");
    EXPECT_EQ(names[845], "Zimmerman");
    // is_sorted accepts equal neighbours, so the repeated name checked next does not break the
    // order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The duplicate belongs to the table; removing it would change the count of 846 and shift
    // every later index.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Charles"), 2);
}

// 30 stars on 150005 places earn place 149705, so the climb from 150000 is 295 places. The record,
// the player's row and the header must all end on that number.
TEST_F(Progression, TheRankingClimbsFromTheRecordedRankAndStoresTheNewOne) {
    Frame();
    auto& save = SaveData::Instance();
    // Length, rank and stars are set before the panel opens, because the climb runs from the
    // recorded rank to the one the stars earn.
    save.totalRank = 150005;
    save.SetNowRank(150000);
    for (int level = 1; level <= 10; ++level) SaveData2::Instance().SetLevelStarCount(level, 3);  // 30 stars
    Click(menu().btn_Rank->gameObject());
    ASSERT_EQ(TopName(), "RankPanel(Clone)");
    auto* rank = dynamic_cast<RankPanel*>(UIManager::Instance().Top());
    // Looks in the middle of the climb: the arrow is already showing, but the record still holds
    // the old rank.
    Seconds(0.8f);
    EXPECT_EQ(save.NowRank(), 150000) << "stored only when the climb ends";
    EXPECT_TRUE(rank->MyRank->image_Rank->activeSelf());
    Seconds(1.f);
    EXPECT_EQ(rank->MyRank->text_Up->text, "+295");
    EXPECT_EQ(rank->MyRank->text_Rank->text, "NO.149705");
    EXPECT_EQ(save.NowRank(), 149705);
    // The star total is stored along with the new rank, and reopening with the same 30 stars must
    // then start no climb.
    EXPECT_EQ(save.lastTotalStar, 30);
    EXPECT_EQ(menu().text_Rank->text, "NO.149705") << "the header follows";
    // Opened again with no new stars: no climb, nothing stored.
    UIManager::Instance().PopPanel("RankPanel(Clone)");
    Frame();
    Click(menu().btn_Rank->gameObject());
    Seconds(0.5f);
    // This pointer comes from the first opening, so the panel has to outlive being popped and be
    // the same object when it is opened again.
    EXPECT_FALSE(rank->MyRank->image_Rank->activeSelf());
    EXPECT_EQ(save.NowRank(), 149705);
    // Rows: the list's first row is place 1, the last is the last place with no stars.
    RankItem* row = rank->MyRank.get();
    row->SetItemData(0, 150005);
    EXPECT_EQ(row->text_Rank->text, "NO.150005");
    EXPECT_EQ(row->text_Star->text, "0");
}

// What the opened leaderboard shows, row by row inside its window, and whether the player's row
// lies exactly over the row of its place.
struct Board {
    std::vector<int> places;  // top to bottom
    std::string mine;         // the player's row's place label
    // Stays false when no visible row carries the player's place, so a missing row fails the same
    // check as a misplaced one.
    bool mineOverItsRow = false;
    std::string rowUnderMine;  // the name in the list's row under the player's
};

// Reads the board from what is on screen instead of from the panel's data. World rectangles decide
// which rows are visible and whether the player's row covers the row with the same place label.
Board ReadBoard(RankPanel& panel) {
    Board b;
    auto* view = platform::RectTransform::Of(panel.rankListView->gameObject());
    const platform::Rect window = view->worldRect();
    auto* myRect = platform::RectTransform::Of(panel.MyRank->gameObject());
    const platform::Rect me = myRect->worldRect();
    b.mine = panel.MyRank->text_Rank->text;
    std::vector<std::pair<float, RankItem*>> rows;
    for (int i = 0; i < panel.rankListView->ShownItemCount(); ++i) {
        auto* item = panel.rankListView->GetShownItemByIndex(i);
        const platform::Rect r = platform::RectTransform::Of(item->gameObject())->worldRect();
        const platform::Vector2 c = r.center();
        // The list may keep rows alive just outside its window. A row counts only if its centre
        // lies inside, which also settles the rows that are cut by an edge.
        if (!window.Contains(c)) continue;
        auto* row = item->gameObject()->GetComponent<RankItem>();
        rows.push_back({c.y, row});
        if (row->text_Rank->text == b.mine) {
            // Centre and height may each differ by 2 percent of the row height, which allows for
            // rounding but not for a shift by part of a row.
            b.mineOverItsRow = std::abs(c.y - me.center().y) < 0.02f * r.height &&
                               std::abs(r.height - me.height) < 0.02f * r.height;
            b.rowUnderMine = row->text_Name->text;
        }
    }
    // The list hands out its items in its own order, so they are sorted by height on screen, the
    // highest y first, to read from top to bottom.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& c) { return a.first > c.first; });
    // Drops the three characters of "NO." before the number is parsed, so "NO.149705" gives
    // 149705.
    for (auto& [y, row] : rows) b.places.push_back(std::stoi(row->text_Rank->text.substr(3)));
    return b;
}

// One place per row, the player's row over the row of its own place, and the same place in the
// header: on the first opening, at the top and the bottom of the list, and on a short list.
TEST_F(Progression, TheLeaderboardShowsEachPlaceOnceWithThePlayerOnTheHeadersPlace) {
    Frame();
    auto& save = SaveData::Instance();
    struct Case {
        int length, rank;  // 0: the fresh record's own
        int rows;          // rows in the window
        int stars = 0;     // a climb when they earn a better place
    } cases[] = {
        {0, 0, 9}, {20, 3, 9}, {20, 1, 9}, {20, 19, 9}, {100, 50, 9}, {5, 2, 5}, {150005, 150000, 9, 30}};
    // The cases share one record, so their order matters. The fresh record comes first, before any
    // length is overwritten, and the case with stars comes last, because stars once set would move
    // the player in later cases.
    for (const Case& c : cases) {
        if (c.length) {
            save.totalRank = c.length;
            save.SetNowRank(c.rank);
        }
        // Three stars per level: 30 stars fill levels 1 to 10, and a case without stars skips the
        // loop.
        for (int level = 1; level <= c.stars / 3; ++level) SaveData2::Instance().SetLevelStarCount(level, 3);
        Click(menu().btn_Rank->gameObject());
        ASSERT_EQ(TopName(), "RankPanel(Clone)");
        auto& panel = *dynamic_cast<RankPanel*>(UIManager::Instance().Top());
        // The player's row moves during a climb, so a case with stars waits a second longer before
        // the board is read.
        Seconds(c.stars ? 3.f : 2.f);
        if (c.stars) {
            ASSERT_EQ(save.NowRank(), 149705) << "the climb ended";
        }
        const Board b = ReadBoard(panel);
        const std::string where = "board of " + std::to_string(save.totalRank) + " at " + b.mine;
        EXPECT_EQ(b.mine, menu().text_Rank->text) << where << ": the header's place";
        EXPECT_EQ(b.mine, "NO." + std::to_string(save.NowRank())) << where;
        // A list shorter than the window shows just its own places, so the list of 5 gives 5 rows
        // where the others give 9.
        ASSERT_EQ(static_cast<int>(b.places.size()), c.rows) << where;
        for (size_t i = 1; i < b.places.size(); ++i)
            EXPECT_EQ(b.places[i], b.places[i - 1] + 1) << where << ": row " << i;
        EXPECT_TRUE(b.mineOverItsRow) << where << ": the player's row is not over its place";
        // The list's own row at this place must carry the player's name too, otherwise two players
        // would seem to share one place.
        EXPECT_EQ(b.rowUnderMine, save.PlayerName()) << where << ": another name holds the player's place";
        UIManager::Instance().PopPanel("RankPanel(Clone)");
        // Gives the panel time to close, so the next click reaches the menu's button.
        Seconds(0.3f);
    }
}

TEST_F(Progression, AFreshRecordKeepsItsRankWithNoStars) {
    Frame();
    auto& save = SaveData::Instance();
    const int rank = save.NowRank();
    // The fresh record starts five places above the end of its list.
    ASSERT_EQ(save.totalRank, rank + 5);
    Click(menu().btn_Rank->gameObject());
    Seconds(2.f);
    auto* panel = dynamic_cast<RankPanel*>(UIManager::Instance().Top());
    ASSERT_TRUE(panel);
    // By the star rule alone, 0 stars would mean the last place, five below the recorded one.
    // Opening the board must not push the player down.
    EXPECT_EQ(save.NowRank(), rank);
    EXPECT_FALSE(panel->MyRank->image_Rank->activeSelf());
}

TEST(ProfileRules, NamesAreKeptBoundedAndWithoutControlCharacters) {
    // Spaces inside a name stay, while control characters (0x7f too) and bytes that are not valid
    // UTF-8 are dropped. The literal with \x7f is split before "d" because d is a hex digit and
    // would otherwise become part of the escape.
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"", ""},
        {"Ranger Kim", "Ranger Kim"},
        {"猎人小王", "猎人小王"},
        {"Охотник Ёж", "Охотник Ёж"},
        {"صياد", "صياد"},
        {"a\nb\tc\x7f"
         "d",
         "abcd"},
        {std::string(40, 'x'), std::string(24, 'x')},
        {"名" + std::string("\xff\xfe") + "字", "名字"},  // stray bytes are dropped
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerInfoPanel::CleanName(c.typed), c.kept) << c.typed;
    // Each of these characters takes 3 bytes in UTF-8. 30 of them are cut to 24, which is 72
    // bytes; a limit of 24 bytes would leave only 8.
    std::string longCjk;
    for (int i = 0; i < 30; ++i) longCjk += "猎";
    EXPECT_EQ(PlayerInfoPanel::CleanName(longCjk).size(), 24u * 3) << "24 characters, not 24 bytes";
}

TEST_F(Progression, TheProfileEditsNameAndFlagAndOkWithoutChangesKeepsBoth) {
    Frame();
    auto& save = SaveData::Instance();
    save.SetCountry(3);
    const std::string name = save.PlayerName();
    Click(menu().btn_PlayerInfo->gameObject());
    ASSERT_EQ(TopName(), "PlayerInfoPanel(Clone)");
    auto* profile = dynamic_cast<PlayerInfoPanel*>(UIManager::Instance().Top());
    Seconds(0.4f);
    EXPECT_EQ(profile->nameInputField->text(), name);
    // The selection mark is moved under the chosen flag's cell, and the cells are named by flag
    // index without padding.
    EXPECT_EQ(profile->tr_Selected->parent()->gameObject()->name, "3");
    int notes = 0;
    // Subscribed after the panel has opened, so only the changes that ClickOK itself reports are
    // counted. Confirming unchanged values must not announce a change.
    save.PropertyChanged.Add([&](SaveData*, const std::string&) { ++notes; });
    profile->ClickOK();
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(save.PlayerName(), name);
    EXPECT_EQ(save.Country(), 3);

    UIManager::Instance().PushPanel(UIPanelType::PlayerInfoPanel);
    Seconds(0.4f);
    // The line break has to be gone by the time the name reaches the record, whatever the input
    // field itself lets through.
    profile->nameInputField->SetTextWithoutNotify("猎人\n小王");
    profile->ClickCountry(profile->countryContent->Find("37")->gameObject());
    profile->ClickOK();
    EXPECT_EQ(save.PlayerName(), "猎人小王");
    EXPECT_EQ(save.Country(), 37);
    EXPECT_EQ(menu().text_PlayerName->text, "猎人小王");
    EXPECT_EQ(menu().image_Country->sprite, "flags/37");
    // The panel has been opened twice by now, so this also shows that the flag cells are built
    // once and not added again on each opening.
    EXPECT_EQ(profile->countryContent->childCount(), UIController::kFlagCount + 1)
        << "the template and one per flag";
}

TEST_F(Progression, AFlagIndexOutsideTheListShowsTheFirstFlag) {
    Frame();
    // One below the list, the first index past its end, and one far beyond it. The header must
    // change within SetCountry, because no frame runs before the check.
    for (int bad : {-1, UIController::kFlagCount, 1 << 30}) {
        SaveData::Instance().SetCountry(bad);
        EXPECT_EQ(menu().image_Country->sprite, "flags/00") << bad;
    }
    // Sprite names pad the index to two digits, unlike the names of the flag cells.
    EXPECT_EQ(UIController::FlagSprite(9), "flags/09");
    UIManager::Instance().PushPanel(UIPanelType::PlayerInfoPanel);
    Seconds(0.4f);
    auto* profile = dynamic_cast<PlayerInfoPanel*>(UIManager::Instance().Top());
    // The record still holds 1 << 30 from the loop above, so the panel has to bring it back into
    // the list when it opens.
    EXPECT_EQ(profile->temp, 0) << "the panel offers only existing flags";
}

TEST_F(Progression, EachSettingIsSavedAndShownAgainAfterARestart) {
    Frame();
    auto* page = dynamic_cast<SettingPanel*>(menu().GetPanel(UIPanelType::SettingPanel));
    ASSERT_TRUE(page);
    Click(menu().btn_Setting->gameObject());
    Frame();
    page->musicSlider->SetValue(0.25f);
    page->effectSlider->SetValue(0.5f);
    page->sensitivitySlider->SetValue(1.5f);
    // The dropdown works with positions and the record with language numbers: position 1 is stored
    // as 6. PositionOfLanguage turns the number back into a position when the page is shown.
    page->dropdown_Language->SetValue(1);  // Chinese
    page->LeftHandedClick();
    Frame();
    auto& save = SaveData::Instance();
    EXPECT_FLOAT_EQ(save.BgmVolume, 0.25f);
    EXPECT_FLOAT_EQ(save.EffectVolume, 0.5f);
    EXPECT_FLOAT_EQ(save.SensitivityVolume, 1.5f);
    EXPECT_EQ(save.language, 6);
    EXPECT_TRUE(save.LeftHanded);
    EXPECT_FLOAT_EQ(page->LastAudioValue, 0.25f) << "the music volume is applied at once";
    // Every label from the translated texts changes at once, the tab bar included.
    auto* shopLabel =
        menu().transform().Find("DownPanel/Tabs/Shop/Label")->gameObject()->GetComponent<platform::Text>();
    EXPECT_EQ(shopLabel->text, "商店");
    // The record goes to the file and comes back: the page shows what was chosen.
    ASSERT_TRUE(SaveManager::Save());
    // Save and Flush must both succeed before the records are reset, because the values in memory
    // are gone after that and only the file has them.
    ASSERT_TRUE(SaveManager::Flush());
    SaveData::ResetInstance();
    SaveData2::ResetInstance();
    // Fills the controls from the reloaded record, as a new start of the game would; the old
    // slider values must not simply remain.
    page->InitSetting();
    EXPECT_FLOAT_EQ(page->musicSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(page->effectSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(page->sensitivitySlider->value(), 1.5f);
    EXPECT_EQ(page->dropdown_Language->value(), 1);
    EXPECT_TRUE(SaveData::Instance().LeftHanded);
    // A language the list does not offer shows English.
    EXPECT_EQ(SettingPanel::PositionOfLanguage(40), 2);
    // A language that is on the list keeps its own position, so the fallback to English applies
    // only to unknown numbers.
    EXPECT_EQ(SettingPanel::PositionOfLanguage(30), 7);
}

// In Arabic the caption of a row with a control beside it stands on the right, the control on the
// left; back in a left-to-right language the row is as it was laid out.
TEST_F(Progression, ArabicPutsTheSettingsCaptionsOnTheRightOfTheirControls) {
    Frame();
    auto* page = dynamic_cast<SettingPanel*>(menu().GetPanel(UIPanelType::SettingPanel));
    ASSERT_TRUE(page);
    Click(menu().btn_Setting->gameObject());
    Frame();
    // Compares centres in world space, so the result does not depend on how each element is
    // anchored inside its row.
    auto centreX = [&](const char* path) {
        return platform::RectTransform::Of(page->transform().Find(path)->gameObject())
            ->worldRect()
            .center()
            .x;
    };
    // Measured before any switch, as the reference for the return to a left-to-right language.
    const float captionAt = centreX("bg/Body/Language/Caption");
    for (int language : {0, 2}) {  // Arabic, then English
        page->dropdown_Language->SetValue(language);
        Frame();
        const bool rtl = language == 0;
        // Comparing with rtl checks both directions at once: the caption must be on the right in
        // Arabic and must not be there in English.
        EXPECT_EQ(centreX("bg/Body/Language/Caption") > centreX("bg/Body/Language/Dropdown"), rtl);
        EXPECT_EQ(centreX("bg/Body/LeftHanded/Caption") > centreX("bg/Body/LeftHanded/Switch"), rtl);
        EXPECT_EQ(centreX("bg/Body/LeftHanded/Hint") > centreX("bg/Body/LeftHanded/Switch"), rtl);
    }
    // Mirroring and mirroring back has to land on the starting point, so that repeated language
    // changes do not make the row drift.
    EXPECT_NEAR(centreX("bg/Body/Language/Caption"), captionAt, 1e-3f);
}

TEST_F(Progression, TheLeftHandedLayoutMirrorsTheBattleButtons) {
    // Set before the level starts, so the battle screen is laid out with it from the beginning.
    SaveData::Instance().LeftHanded = true;
    Frame();
    PlayLevel();
    auto* back = platform::RectTransform::Of(battle().transform().Find("bg/Body/Back")->gameObject());
    // Anchored to the right edge with a negative offset, the button lies inside the screen on the
    // side opposite to its usual one.
    EXPECT_FLOAT_EQ(back->anchorMin().x, 1.f);
    EXPECT_LT(back->anchoredPosition().x, 0.f);
    // On a small phone and on its side: the back button clear of the score bar, the magazine on
    // the left, away from the resting weapon's corner.
    auto rectOf = [&](const char* path) {
        return platform::RectTransform::Of(battle().transform().Find(path)->gameObject())->worldRect();
    };
    for (platform::Vector2 screen : {platform::Vector2{360, 640}, platform::Vector2{915, 412}}) {
        platform::Canvas::SetScreenSize(screen);
        // The new screen size needs a frame to reach the layout before the rectangles are read.
        Frame();
        const auto b = rectOf("bg/Body/Back"), bar = rectOf("bg/Body/ScoreBar"),
                   mag = rectOf("bg/Body/Bullets");
        EXPECT_FALSE(b.Overlaps(bar)) << screen.x << "x" << screen.y;
        EXPECT_LT(mag.center().x, screen.x * 0.5f) << screen.x << "x" << screen.y;
    }
    // The screen size is shared by all canvases and would carry over into later tests. The checks
    // in the loop are EXPECTs, which do not leave the test, so this line is reached even when one
    // fails.
    platform::Canvas::SetScreenSize({1080, 1920});
}

TEST_F(Progression, TheGalleryWrapsAroundAndCentresTheMoneyPair) {
    Frame();
    auto* hook = dynamic_cast<HookPanel*>(menu().GetPanel(UIPanelType::HookPanel));
    ASSERT_TRUE(hook);
    menu().MenuBtnOpen(menu().HomePage(4));
    const int n = MyData::EnemyMaxCount();
    // With a single species, stepping left or right would end on the same index and the wrap could
    // not be seen.
    ASSERT_GT(n, 1);
    hook->index = 0;
    // Stepping left from index 0 must give n - 1, and stepping right from there must give 0 again.
    hook->ToLeft();
    EXPECT_EQ(hook->index, n - 1);
    hook->ToRight();
    EXPECT_EQ(hook->index, 0);
    EXPECT_EQ(hook->Text_Name->text, MyData::GetEnemyDataByID(0)->englishName);
    EXPECT_EQ(hook->Text_Name->fontSize, 60);
    EXPECT_NE(hook->target->texture, 0) << "the species' display picture";
    // Adds up the active flags of the display models; exactly one may be visible, including after
    // the two steps.
    int shown = 0;
    for (int i = 0; i < hook->EnemyPrefabDisplay->childCount(); ++i)
        shown += hook->EnemyPrefabDisplay->GetChild(i)->gameObject()->activeSelf();
    EXPECT_EQ(shown, 1);
    // A three-digit value: the label at 108.4, the icon at -108.4.
    for (int id = 0; id < n; ++id)
        if (MyData::GetEnemyDataByID(id)->money >= 100 && MyData::GetEnemyDataByID(id)->money < 1000) {
            // The first species with a three-digit value is enough, since the offset depends on
            // the width of the text.
            hook->SetHookItemData(id);
            EXPECT_NEAR(hook->Text_Money->rectTransform()->anchoredPosition().x, 108.4f, 1e-3f);
            EXPECT_NEAR(platform::RectTransform::Of(hook->text_icon->gameObject())->anchoredPosition().x,
                        -108.4f, 1e-3f);
            break;
        }
    // Leaving the page lets go of every model.
    menu().MenuBtnOpen(menu().HomePage(2));
    for (int i = 0; i < hook->EnemyPrefabDisplay->childCount(); ++i)
        EXPECT_FALSE(hook->EnemyPrefabDisplay->GetChild(i)->gameObject()->activeSelf());
}

TEST_F(Progression, TwoTipsReplayTheSameSlideWithTheSecondText) {
    Frame();
    menu().ShowTips("first");
    Frame();
    auto* tips = dynamic_cast<TipsPanel*>(UIManager::Instance().GetUI(UIPanelType::TipsPanel));
    ASSERT_TRUE(tips);
    auto slide = tips->tw;
    Seconds(0.3f);
    menu().ShowTips("second");
    // The second tip restarts the existing tween. A new one for each tip would leave two of them
    // moving the same image.
    EXPECT_EQ(tips->tw, slide) << "made once";
    EXPECT_EQ(tips->tipsText->text, "second");
    Frame();
    // The first slide was already 0.3 s on its way, so a position this low shows that it went back
    // to the start.
    EXPECT_LT(tips->image->rectTransform()->anchoredPosition().y, -700.f) << "from the start again";
    Seconds(2.f);
    // The panel is hidden by scaling it to 0 and not destroyed, so the pointer stays usable.
    EXPECT_EQ(tips->transform().localScale().x, 0.f) << "gone after the slide and the fade";
}

TEST_F(Progression, TheSpinnerSwitchesItselfOffAfterSixSecondsUnlessClosed) {
    Frame();
    GameObject* go =
        platform::Resources::Instantiate("Prefabs/UI/JuHuaPanel", UIManager::Instance().CanvasTransform());
    ASSERT_TRUE(go);
    auto* spin = go->GetComponent<JuHuaPanel>();
    // 5.9 s and then 0.2 s more enclose the limit of 6 s from both sides without depending on the
    // exact frame.
    Seconds(5.9f);
    EXPECT_TRUE(go->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true);
    Seconds(1.f);
    // Closing by hand after 1 s has to work at once, well before the spinner would switch itself
    // off.
    spin->CloseMySelf();
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(Progression, TheRookieOfferGivesItsWeaponForTheVideoAndTheLevelGoesOn) {
    Frame();
    PlayLevel();
    // The offer tells a lost level from a visit out of the menu by the game state, so the state
    // must be set before the panel is pushed.
    gm().gameState = GameState::Fail;  // as the battle opens it: the level is lost
    UIManager::Instance().PushPanel(UIPanelType::RookiePanel);
    Frame();
    auto* rookie = dynamic_cast<RookiePanel*>(UIManager::Instance().Top());
    ASSERT_TRUE(rookie);
    // Weapon 1 is offered first, and weapon 2 takes its place when the player already owns weapon
    // 1.
    const int offered = SaveData::Instance().List_WeaponGot().Contains(1) ? 2 : 1;
    EXPECT_EQ(rookie->WeaponIndex, offered);
    EXPECT_EQ(rookie->text_Bullet->text,
              std::to_string(DataManager::Instance().list_WeaponData[offered].Bullet));
    EventCenter::Broadcast(EventTypeEnum::AdRookieWeapon);
    EXPECT_TRUE(SaveData::Instance().List_WeaponGot().Contains(offered));
    // Accepting after a defeat puts the lost battle back in play.
    EXPECT_EQ(gm().gameState, GameState::Battle);
    EXPECT_NE(TopName(), "RookiePanel(Clone)");
    // The air-drop button in the menu makes the same offer, so it disappears once the weapon has
    // been given.
    EXPECT_FALSE(menu().btn_Airdrop->gameObject()->activeSelf());
    const int count = SaveData::Instance().List_WeaponGot().Count();
    UIManager::Instance().PushPanel(UIPanelType::RookiePanel);
    EventCenter::Broadcast(EventTypeEnum::AdRookieWeapon);
    EXPECT_EQ(SaveData::Instance().List_WeaponGot().Count(), count) << "an owned weapon is not added twice";
}

// A new player who runs out of bullets from level 13 on, with fewer than three weapons, is offered
// the rookie weapon first; declining it opens the defeat panel.
TEST_F(Progression, AnEarlyDefeatOffersTheRookieWeaponBeforeTheDefeatPanel) {
    // The offer is made only to players with fewer than three weapons; with more, the defeat panel
    // would come first and the wait below would fail.
    ASSERT_LT(SaveData::Instance().List_WeaponGot().Count(), 3);
    GoToLevel(13);
    PlayLevel();
    // Emptying the magazine is enough to lose the level, so no shots have to be played.
    gm().SetBulletNumber(0);
    ASSERT_TRUE(Until([&] { return TopName() == "RookiePanel(Clone)"; }, 4.f)) << TopName();
    auto* rookie = dynamic_cast<RookiePanel*>(UIManager::Instance().Top());
    ASSERT_TRUE(rookie);
    rookie->btn_NoClick();
    ASSERT_TRUE(Until([&] { return TopName() == "FailPanel(Clone)"; }, 2.f)) << TopName();
}

// Takes the shorter way to the same ending: the lost state is set by hand, so only the step from
// the offer to the defeat panel is tested.
TEST_F(Progression, DecliningTheRookieOfferOpensTheDefeatPanel) {
    Frame();
    PlayLevel();
    gm().gameState = GameState::Fail;
    UIManager::Instance().PushPanel(UIPanelType::RookiePanel);
    Frame();
    auto* rookie = dynamic_cast<RookiePanel*>(UIManager::Instance().Top());
    ASSERT_TRUE(rookie);
    rookie->btn_NoClick();
    Seconds(0.4f);
    EXPECT_EQ(TopName(), "FailPanel(Clone)");
}

// The air-drop button offers the same weapon from the menu: declined there, no defeat panel
// opens (there is no lost level), and taken there, it is given and selected with no battle
// started; the header and the side buttons stay.
TEST_F(Progression, TheAirDropOfferFromTheMenuNeverOpensTheDefeatPanelNorABattle) {
    Frame();
    ASSERT_TRUE(Until([&] { return platform::AdMediation::IsRewardedAdReady(""); }));
    // Opens the offer through the real button. The result is null when another panel is on top, or
    // none.
    auto open = [&] {
        Click(menu().btn_Airdrop->gameObject());
        Seconds(0.4f);
        return dynamic_cast<RookiePanel*>(UIManager::Instance().Top());
    };
    auto* rookie = open();
    ASSERT_TRUE(rookie) << TopName();
    Click(rookie->btn_No->gameObject());
    // Long enough for a defeat panel that opens with a delay, as it does after a lost level, to
    // show up and be caught.
    Seconds(1.5f);
    EXPECT_EQ(TopName(), "") << "declined from the menu";
    EXPECT_EQ(gm().gameState, GameState::Menu);
    // The search includes inactive objects. A defeat panel may exist as long as it is scaled to 0,
    // which is how a closed panel stays out of sight.
    auto* fail = platform::GameObject::FindObjectOfType<game::FailPanel>(true);
    EXPECT_TRUE(!fail || fail->transform().localScale().x == 0) << "the defeat panel is on screen";

    // The second opening must bring back the same panel object, so the offer works again after
    // being declined.
    ASSERT_EQ(open(), rookie);
    // Read before the video, because the choice depends on the weapons owned and the reward
    // changes those.
    const int offered = rookie->WeaponIndex;
    Click(rookie->btn_AdFree->gameObject());
    // Waits for the weapon itself and not for the end of the ad, since the reward is what the
    // checks below depend on.
    ASSERT_TRUE(Until([&] { return SaveData::Instance().List_WeaponGot().Contains(offered); }, 20.f));
    Seconds(1.f);
    EXPECT_EQ(gm().gameState, GameState::Menu);
    EXPECT_FALSE(gm().nowWeapon) << "no gun is raised in the menu";
    EXPECT_EQ(SaveData::Instance().nowSelectWeapon, offered);
    EXPECT_EQ(TopName(), "");
    // A panel left over the menu would catch this click, so the ranking opening shows that the
    // screen is free again.
    Click(menu().btn_Rank->gameObject());
    EXPECT_EQ(TopName(), "RankPanel(Clone)") << "the header still answers";
}

}  // namespace
