/*
 * Checks the in-memory save record, the map views laid over its paired lists, and the notifying
 * list type used for owned weapons. Tests start from a new record that GetDefaultSaveData installs
 * as the shared instance, change it through setters or views, then compare the raw lists and the
 * events raised. SaveData2 turns pairs of id and value lists into maps when its instance is
 * requested, and its setters write back to both lists, so the two must stay the same length. The
 * PList test needs no save folder and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "data/PList.h"
#include "platform/log/Log.h"
#include "support/SaveTestSupport.h"

using game::PList;
using game::PListEventArgs;
using game::SaveData;
using game::SaveData2;
using Food = game::MyEnemyData::Food;

namespace {

class SaveDataTest : public savetest::SaveFolderTest {};

TEST_F(SaveDataTest, FreshRecordHasTheNewPlayerDefaults) {
    // The name depends on the random seed, so several seeds are tried. The pattern accepts numbers
    // from 150000 to 199999, and the same number is the starting rank: Player173920 would mean
    // NowRank 173920 and totalRank 173925.
    for (uint32_t seed : {1u, 2u, 3u, 99u, 12345u}) {
        platform::Random::Seed(seed);
        SaveData& r = SaveData::GetDefaultSaveData();
        // Making a default record also replaces the shared one, which is why later tests can
        // change the result and read it back through Instance().
        EXPECT_EQ(&r, &SaveData::Instance());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.PlayerName(), m, std::regex("Player(1[5-9][0-9]{4})")))
            << r.PlayerName();
        EXPECT_EQ(r.NowRank(), std::stoi(m[1]));
        EXPECT_EQ(r.totalRank, r.NowRank() + 5);
    }
    const SaveData& r = SaveData::Instance();
    EXPECT_EQ(r.Money(), 3000);
    EXPECT_EQ(r.Country(), 0);
    EXPECT_EQ(r.language, 10);
    EXPECT_FALSE(r.MuteBgm);
    EXPECT_FALSE(r.MuteEffect);
    EXPECT_EQ(r.BgmVolume, 1.0f);
    EXPECT_EQ(r.EffectVolume, 1.0f);
    EXPECT_EQ(r.SensitivityVolume, 1.0f);
    EXPECT_EQ(r.AllowUserConsent, 0);
    EXPECT_EQ(r.ResolutionVolume, 0);
    EXPECT_EQ(r.gotDailyFreeGift.ToIso8601(), "2020-01-01T00:00:00");
    EXPECT_TRUE(r.List_WeaponGot().empty());
    EXPECT_TRUE(r.DeepLinkUri.empty());
    EXPECT_EQ(r.OnlineTimeLog, game::OnlineTimeLogdata{});
    EXPECT_EQ(r.CompleteLevel, 0);
    EXPECT_EQ(r.nowSelectWeapon, 0);
}

TEST_F(SaveDataTest, PropertiesNotifyOnlyOnRealChangesAfterStoring) {
    SaveData& r = SaveData::GetDefaultSaveData();
    std::vector<std::string> seen;
    int valueAtNotify = -1;
    // The observer reads Money from the sender while the notification is still running. Seeing
    // 2500 there, not 3000, shows that the value is stored before observers are told.
    r.PropertyChanged.Add([&](SaveData* sender, const std::string& name) {
        EXPECT_EQ(sender, &r);
        seen.push_back(name);
        valueAtNotify = sender->Money();
    });
    // Each setter gets the value the record already holds (3000 and 0 are the defaults), so no
    // observer may run.
    r.SetMoney(3000);
    r.SetPlayerName(r.PlayerName());
    r.SetCountry(0);
    r.SetNowRank(r.NowRank());
    EXPECT_TRUE(seen.empty());

    r.SetMoney(2500);
    EXPECT_EQ(valueAtNotify, 2500);
    r.SetPlayerName("Hunter");
    r.SetPlayerName(std::string("Hunt") + "er");  // same text, another string
    r.SetCountry(7);
    r.SetNowRank(42);
    r.nowSelectWeapon = 3;  // plain fields change silently
    r.BgmVolume = 0.2f;
    // Seven assignments give four names: the second "Hunter" is equal by content though built as
    // another string, and the two plain fields have no setter to raise anything.
    EXPECT_EQ(seen, (std::vector<std::string>{"Money", "PlayerName", "Country", "NowRank"}));
}

TEST_F(SaveDataTest, ObserversRunInRegistrationOrderAndCanLeave) {
    SaveData& r = SaveData::GetDefaultSaveData();
    std::string order;
    // Declared ahead of the lambda and captured by reference, because the registration number is
    // known only after Add returns, while the observer needs it when it removes itself.
    int second = 0;
    r.PropertyChanged.Add([&](SaveData*, const std::string&) { order += "a"; });
    second = r.PropertyChanged.Add([&](SaveData* s, const std::string&) {
        order += "b";
        s->PropertyChanged.Remove(second);
    });
    r.PropertyChanged.Add([&](SaveData*, const std::string&) { order += "c"; });
    r.SetMoney(1);
    r.SetMoney(2);
    // The first change gives "abc": b leaves during its own call and c must still run. The second
    // change gives "ac".
    EXPECT_EQ(order, "abcac");
}

TEST_F(SaveDataTest, SetCompleteLevelLogs) {
    platform::LogCapture cap;
    SaveData::GetDefaultSaveData().SetCompleteLevel(12);
    EXPECT_EQ(SaveData::Instance().CompleteLevel, 12);
    EXPECT_TRUE(cap.Contains("set level id : 12"));
}

// ---- the map views -------------------------------------------------------------------------

TEST_F(SaveDataTest, TwoListMapsUpdateInPlaceOrAppendAndKeepListsParallel) {
    SaveData& r = SaveData::GetDefaultSaveData();
    SaveData2& v = SaveData2::Instance();
    v.SetLevelStarCount(1, 3);
    v.SetLevelStarCount(2, 2);
    v.SetLevelStarCount(1, 1);  // lower than before: still replaced
    EXPECT_EQ(v.List_LevelStarCount().at(1), 1);
    // Level 1 keeps its first position when its count goes from 3 to 1, so the id list has no
    // second entry for it and index 0 of both lists still belongs together.
    EXPECT_EQ(r.list_LevelStarCount_levelid, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.list_LevelStarCount_count, (std::vector<int>{1, 2}));

    v.SetTrophyGet(10, true);
    v.SetTrophyGet(5, false);
    v.SetTrophyGet(10, false);
    // The lists keep the order of first insertion, not key order: 10 stays before 5, although a
    // sorted map would turn them round.
    EXPECT_EQ(r.list_TrophyGet_levelid, (std::vector<int>{10, 5}));
    EXPECT_EQ(r.list_TrophyGet_bool, (std::vector<bool>{false, false}));
    EXPECT_EQ(v.List_TrophyGet().size(), 2u);

    v.SetTrophyTime(5, 600);
    v.SetTrophyTime(5, 599);
    EXPECT_EQ(r.list_trophytime_id, (std::vector<int>{5}));
    EXPECT_EQ(r.list_trophytime_time, (std::vector<int>{599}));
    EXPECT_EQ(v.Trophytime().at(5), 599);
}

TEST_F(SaveDataTest, FoodsAddAndReduceWithNotifications) {
    SaveData& r = SaveData::GetDefaultSaveData();
    SaveData2& v = SaveData2::Instance();
    int events = 0;
    v.datachangeevents.Add([&] { ++events; });

    v.AddFoods(Food::can_mutton);
    // One event for each call: one can of mutton and three of fish make 4, even though the lists
    // only grow by two entries.
    for (int i = 0; i < 3; ++i) v.AddFoods(Food::can_fish);
    EXPECT_EQ(v.Food().at(Food::can_fish), 3);
    EXPECT_EQ(r.foodstype, (std::vector<Food>{Food::can_mutton, Food::can_fish}));
    EXPECT_EQ(r.foodscount, (std::vector<int>{1, 3}));
    EXPECT_EQ(events, 4);

    v.ReduceFoods(Food::can_vegetables);  // not held: nothing, not even an event
    EXPECT_EQ(events, 4);
    // The third reduction takes fish from 1 to 0 and removes the kind from both lists, so no zero
    // count is left behind. All three calls raise an event, which takes the total from 4 to 7.
    for (int i = 0; i < 3; ++i) v.ReduceFoods(Food::can_fish);
    EXPECT_EQ(v.Food().count(Food::can_fish), 0u);
    EXPECT_EQ(r.foodstype, (std::vector<Food>{Food::can_mutton}));
    EXPECT_EQ(r.foodscount, (std::vector<int>{1}));
    EXPECT_EQ(events, 7);
    v.ReduceFoods(Food::can_fish);
    EXPECT_EQ(events, 7);
}

TEST_F(SaveDataTest, ViewsAreBuiltFromTheListsAndRefuseBrokenPairs) {
    SaveData& r = SaveData::GetDefaultSaveData();
    // The lists are filled before the views are requested, because the maps are built from what
    // the lists hold at that time.
    r.list_LevelStarCount_levelid = {4, 2};
    r.list_LevelStarCount_count = {3, 1};
    r.foodstype = {Food::can_vegetables};
    r.foodscount = {0};  // held with count 0: reducing does nothing
    SaveData2& v = SaveData2::Instance();
    EXPECT_EQ(v.List_LevelStarCount().at(4), 3);
    EXPECT_EQ(v.List_LevelStarCount().at(2), 1);
    v.ReduceFoods(Food::can_vegetables);
    EXPECT_EQ(r.foodscount, (std::vector<int>{0}));

    // Without this reset the views already built for this record would be handed out again and the
    // uneven lists below would go unnoticed.
    SaveData2::ResetInstance();
    r.list_trophytime_id = {1, 2};
    r.list_trophytime_time = {30};
    try {
        SaveData2::Instance();
        ADD_FAILURE() << "mismatched lists accepted";
    } catch (const std::runtime_error& e) {
        // The message has to name the list at fault, so that a broken pair can be found from the
        // error alone.
        EXPECT_NE(std::string(e.what()).find("list_trophytime_id"), std::string::npos) << e.what();
    }
    r.list_trophytime_time = {30, 40};
    r.list_TrophyGet_levelid = {3, 3};
    r.list_TrophyGet_bool = {true, false};
    // The time lists are even again, so the repeated key 3 is the only fault left. No reset is
    // needed here: a build that threw leaves no views behind, and the next request tries again.
    EXPECT_THROW(SaveData2::Instance(), std::runtime_error);
}

TEST_F(SaveDataTest, ViewsFollowAReplacedRecordAndKeepTheirObservers) {
    SaveData2& first = SaveData2::Instance();  // loads (no file: a new record)
    int events = 0;
    first.datachangeevents.Add([&] { ++events; });
    first.AddFoods(Food::can_fish);
    // A new record replaces the one the views were built on. The next Instance call must write to
    // the new lists, yet the observer added earlier still has to hear it, so both additions count.
    SaveData& fresh = SaveData::GetDefaultSaveData();
    SaveData2::Instance().AddFoods(Food::can_mutton);
    EXPECT_EQ(fresh.foodstype, (std::vector<Food>{Food::can_mutton}));
    EXPECT_EQ(events, 2);
}

// ---- the notifying list --------------------------------------------------------------------

TEST(PList, EveryChangeIsReportedWithItemAndPosition) {
    PList<int> list;
    list.Add(99);  // no observers: nothing to raise, nothing breaks
    list.Clear();
    std::vector<std::string> log;
    auto record = [&](const char* what) {
        // An entry reads sign, item, @ position, / count at the time of the call: "+1@0/2" is item
        // 1 inserted at 0 with two items then in the list.
        return [&log, what](PList<int>& sender, const PListEventArgs<int>& e) {
            log.push_back(std::string(what) + std::to_string(e.Item) + "@" + std::to_string(e.Index) + "/" +
                          std::to_string(sender.Count()));
        };
    };
    list.OnInsert.Add(record("+"));
    list.OnDelete.Add(record("-"));

    list.Add(5);
    list.Insert(0, 1);
    // Both entries for 7 and 8 report a count of 4, since the whole range is inserted before the
    // first observer runs.
    list.AddRange({7, 8});  // a range is in place before its first notification
    list.InsertRange(1, {2, 3});
    EXPECT_EQ(list.items(), (std::vector<int>{1, 2, 3, 5, 7, 8}));
    EXPECT_TRUE(list.Remove(5));
    // Removing an absent value returns false but still raises OnDelete, with position -1 and the
    // count unchanged: "-42@-1/5". Observers of OnDelete have to expect that.
    EXPECT_FALSE(list.Remove(42));
    list.RemoveAt(0);
    EXPECT_EQ(log, (std::vector<std::string>{"+5@0/1", "+1@0/2", "+7@2/4", "+8@3/4", "+2@1/6", "+3@2/6",
                                             "-5@3/5", "-42@-1/5", "-1@0/4"}));
    EXPECT_EQ(list.items(), (std::vector<int>{2, 3, 7, 8}));
    EXPECT_THROW(list.Insert(9, 1), std::out_of_range);
    // Four items remain, so 4 is the first position past the end.
    EXPECT_THROW(list.RemoveAt(4), std::out_of_range);
}

TEST_F(SaveDataTest, OwnedWeaponsNotifyInsertion) {
    std::vector<std::pair<int, int>> got;
    SaveData::GetDefaultSaveData().List_WeaponGot().OnInsert.Add(
        [&](PList<int>&, const PListEventArgs<int>& e) { got.emplace_back(e.Item, e.Index); });
    // The observer was added through the reference from GetDefaultSaveData and the item through
    // Instance(). Both reach the same list, so the event arrives.
    SaveData::Instance().List_WeaponGot().Add(5);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{5, 0}}));
}

}  // namespace
