/*
 * Checks how the static tables behind MyData are parsed, extended, looked up and loaded. The parse
 * tests hand CSV text straight to the Parse functions and inspect the returned rows, or the
 * DataLoadError that a bad row raises. The level tests fill myscenedatas through LoadLevels, in
 * some cases alter a source row, then call GetSceneDataByID, which appends missing levels in
 * blocks of thirty, each made from the level thirty below it. These tables are shared static
 * state, so the fixture resets them around each test, and a source row must be altered before the
 * lookup that generates from it.
 */
#include "data/MyData.h"

#include <gtest/gtest.h>

#include "data/DataLoadError.h"
#include "platform/io/Paths.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"

namespace game {
namespace {

using Food = MyEnemyData::Food;

const std::string kEnemyHeader =
    "EnemyID,ATK,Name,ChineseName,FleepRatio,AtkRatio,Hp,Bird,Des,EnglishName,Money,Big,Foods,BaseScale\n";

class MyDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because a table left loaded would make InitMyData return without
        // reading. The assets path is set anew for each test, since the failed-load test points it
        // at fixture folders.
        MyData::Reset();
        platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    }
    void TearDown() override { MyData::Reset(); }

    // A level table of `rows` levels: level i has atkMax i, count i % 10, atkRatio i, dir i, scene i % 6.
    static void LoadLevels(int rows) {
        // Dir is written as i.5, so level 31 starts at 31.5, and ScorePercent is 0.7 in each row.
        // Count stays below 10, so a test that needs the count cap of 15 has to set the source row
        // itself.
        std::string text = "SceneID,ATKMax,Count,AKRatio,Dir,TrophyLevel,Scene,PointIndex,ScorePercent\n";
        for (int i = 1; i <= rows; ++i)
            text += std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i % 10) + "," +
                    std::to_string(i) + "," + std::to_string(i) + ".5,1," + std::to_string(i % 6) + "," +
                    std::to_string(i % 3) + ",0.7\n";
        auto levels = MyData::ParseSceneTable(text, "Datas/ScendData");
        // assign replaces the whole list, generated levels included. A test that calls LoadLevels
        // again in a loop therefore gets its next level generated afresh, but must not keep
        // references from the round before.
        MyData::myscenedatas.assign(levels.begin(), levels.end());
    }
};

TEST_F(MyDataTest, ParsesAnEnemyRowWithBarSeparatedFoodsAndCrLf) {
    auto enemies = MyData::ParseEnemyTable(
        kEnemyHeader + "7,40,wolf,灰狼,30,70,12,0,A pack hunter,Wolf,180,1,can_fish|can_mutton,1.1\r\n",
        "Datas/EnemyData");
    // Fatal on purpose: the next line indexes row 0, which must exist.
    ASSERT_EQ(enemies.size(), 1u);
    const MyEnemyData& w = enemies[0];
    EXPECT_EQ(w.id, 7);
    EXPECT_EQ(w.atk, 40);
    EXPECT_EQ(w.name, "wolf");
    EXPECT_EQ(w.chineseName, "灰狼");
    // The two ratios differ (30 and 70), so reading them from each other's column would show here.
    EXPECT_EQ(w.fleeRatio, 30);
    EXPECT_EQ(w.attackRatio, 70);
    EXPECT_EQ(w.maxHp, 12);
    EXPECT_FALSE(w.bird);
    EXPECT_EQ(w.englishName, "Wolf");
    EXPECT_EQ(w.money, 180);
    EXPECT_TRUE(w.big);
    EXPECT_EQ(w.foods, (std::vector<Food>{Food::can_fish, Food::can_mutton}));
    EXPECT_FLOAT_EQ(w.baseScale, 1.1f);  // the carriage return did not reach the last field
}

TEST_F(MyDataTest, AFlagIsTrueOnlyForOne) {
    // The first row carries 2 for Bird and -1 for Big. Both are non-zero, so a plain conversion
    // from int to bool would turn them into true.
    auto enemies = MyData::ParseEnemyTable(kEnemyHeader +
                                               "0,1,a,a,1,1,1,2,d,A,1,-1,can_fish,1\n"
                                               "1,1,b,b,1,1,1,1,d,B,1,1,can_fish,1\n",
                                           "Datas/EnemyData");
    EXPECT_FALSE(enemies[0].bird);
    EXPECT_FALSE(enemies[0].big);
    EXPECT_TRUE(enemies[1].bird);
    EXPECT_TRUE(enemies[1].big);
}

struct BadRow {
    const char* label;
    std::string row;
    // Counted from 1, as DataLoadError reports it: EnemyID is 1 and BaseScale is 14. For a short
    // row it is the first column that is absent, so 12 fields give column 13, Foods.
    int column;
    std::string columnName;
    std::string problem;
};

TEST_F(MyDataTest, AMalformedEnemyRowNamesFileRowAndColumn) {
    // Ends in its own newline, so the extra one added in the loop makes a blank line. The expected
    // row 4 shows that the header and blank lines count towards the row number.
    const std::string good = "0,10,rabbit,野兔,100,0,3,0,d,Rabbit,50,0,can_vegetables,1.0\n";
    const BadRow cases[] = {
        {"word for a number", "1,ten,deer,鹿,100,0,6,0,d,Deer,80,1,can_vegetables,1.0", 2, "ATK",
         "'ten' is not a whole number"},
        {"decimal for a whole number", "1,10,deer,鹿,100,0,6.5,0,d,Deer,80,1,can_vegetables,1.0", 7, "Hp",
         "'6.5' is not a whole number"},
        {"unknown food", "1,10,deer,鹿,100,0,6,0,d,Deer,80,1,can_fish|can_cake,1.0", 13, "Foods",
         "'can_cake' is not a food (can_fish, can_vegetables, can_mutton)"},
        {"empty food column", "1,10,deer,鹿,100,0,6,0,d,Deer,80,1,,1.0", 13, "Foods",
         "'' is not a food (can_fish, can_vegetables, can_mutton)"},
        {"empty food between bars", "1,10,deer,鹿,100,0,6,0,d,Deer,80,1,can_fish||can_mutton,1.0", 13,
         "Foods", "'' is not a food (can_fish, can_vegetables, can_mutton)"},
        {"bad scale", "1,10,deer,鹿,100,0,6,0,d,Deer,80,1,can_fish,big", 14, "BaseScale",
         "'big' is not a number"},
        {"not finite", "1,10,deer,鹿,100,0,6,0,d,Deer,80,1,can_fish,nan", 14, "BaseScale",
         "'nan' is not a number"},
        {"too few columns", "1,10,deer,鹿,100,0,6,0,d,Deer,80,1", 13, "Foods",
         "the row has 12 fields, 14 are needed"},
        {"number out of range", "99999999999,10,deer,鹿,100,0,6,0,d,Deer,80,1,can_fish,1", 1, "EnemyID",
         "'99999999999' is not a whole number"},
    };
    for (const auto& c : cases) {
        try {
            // Header on line 1, a good row on line 2, a blank line 3: the bad row is line 4.
            MyData::ParseEnemyTable(kEnemyHeader + good + "\n" + c.row + "\n", "Datas/EnemyData");
            // Reached only when the parser accepted the bad row; without it such a case would pass
            // unnoticed. It is not fatal, so the remaining cases still run.
            ADD_FAILURE() << c.label << ": no error";
        } catch (const DataLoadError& e) {
            EXPECT_EQ(e.file(), "Datas/EnemyData") << c.label;
            EXPECT_EQ(e.row(), 4) << c.label;
            EXPECT_EQ(e.column(), c.column) << c.label;
            EXPECT_EQ(e.columnName(), c.columnName) << c.label;
            EXPECT_EQ(e.problem(), c.problem) << c.label;
            EXPECT_EQ(std::string(e.what()), "Datas/EnemyData: row 4, column " + std::to_string(c.column) +
                                                 " (" + c.columnName + "): " + c.problem)
                << c.label;
        }
    }
}

TEST_F(MyDataTest, NumbersAcceptBlanksAndSigns) {
    // The row mixes the accepted spellings: blanks around 3, a leading plus on 8, a negative
    // decimal, and the exponent form 1e1, which reads as 10.
    auto weapons = MyData::ParseWeaponTable(
        "Id,Name,Bullet,Power,Money,Type,InfluenceLength,PrefabName\n 3 ,Gun,+8,-2.5,0,SR,1e1,SR04\n",
        "Datas/WeaponData");
    ASSERT_EQ(weapons.size(), 1u);
    EXPECT_EQ(weapons[0].id, 3);
    EXPECT_EQ(weapons[0].bulletCount, 8);
    EXPECT_FLOAT_EQ(weapons[0].power, -2.5f);
    EXPECT_FLOAT_EQ(weapons[0].influenceLength, 10.0f);
    EXPECT_EQ(weapons[0].Type, "SR");
    EXPECT_EQ(weapons[0].prefab_name, "SR04");
}

TEST_F(MyDataTest, LevelSixtyOneComesFromThirtyOneAndNinetyOneFromSixtyOne) {
    LoadLevels(60);
    EXPECT_EQ(MyData::GetSceneDataByID(60).RateLevel, 5);
    // Held as a reference across the later lookup of level 91, which appends another block. The
    // list must therefore grow without moving its elements.
    const MySceneData& l61 = MyData::GetSceneDataByID(61);
    EXPECT_EQ(MyData::SceneDataMaxID(), 90);
    EXPECT_EQ(l61.id, 61);
    EXPECT_EQ(l61.atkMax, 31 + 10);
    EXPECT_EQ(l61.atkRatio, 31 + 3);
    // Level 31 has count 31 % 10 = 1, and one block adds 1. The same step adds 10 to atkMax, 3 to
    // atkRatio and 5 to dir, while Scene and pointIndex are carried over.
    EXPECT_EQ(l61.count, 1 + 1);
    EXPECT_FLOAT_EQ(l61.dir, 31.5f + 5.0f);
    EXPECT_EQ(l61.Scene, 31 % 6);
    EXPECT_EQ(l61.pointIndex, 31 % 3);
    EXPECT_EQ(l61.RateLevel, 10);
    // Not inherited: the source row has TrophyLevel 1, yet the generated level has 0.
    EXPECT_EQ(l61.TrophyLevel, 0);
    EXPECT_FLOAT_EQ(l61.scorepercent, 0.7f) << "no animals loaded: the source's factor as it is";

    const MySceneData& l91 = MyData::GetSceneDataByID(91);
    // Two steps from the table, 91 from 61 and 61 from 31, so each increase is applied twice.
    EXPECT_EQ(l91.atkMax, 31 + 20);
    EXPECT_EQ(l91.atkRatio, 31 + 6);
    EXPECT_EQ(l91.count, 1 + 2);
    EXPECT_FLOAT_EQ(l91.dir, 31.5f + 10.0f);
    EXPECT_EQ(l91.Scene, 31 % 6);
    // Growing the list did not move the levels already handed out.
    EXPECT_EQ(&l61, &MyData::GetSceneDataByID(61));
    EXPECT_EQ(l61.id, 61);
}

TEST_F(MyDataTest, AskingForLevelHundredAppendsTwoBlocksInOneCall) {
    LoadLevels(60);
    platform::LogCapture log;
    const MySceneData& l100 = MyData::GetSceneDataByID(100);
    // One block would end at 90, short of 100, so a second one is appended and the list ends at
    // 120, not at the level asked for.
    EXPECT_EQ(MyData::SceneDataMaxID(), 120);
    EXPECT_EQ(l100.id, 100);
    EXPECT_EQ(l100.atkMax, 40 + 20);  // 100 <- 70 <- 40
    // The number in each line is the highest level before that block was appended: 60, then 90.
    EXPECT_TRUE(log.Contains("60qqqqqqqqq"));
    EXPECT_TRUE(log.Contains("90qqqqqqqqq"));
    // Walks across the seam between the two blocks, where a wrong offset would give a repeated or
    // skipped id.
    for (int id = 61; id <= 120; ++id) EXPECT_EQ(MyData::GetSceneDataByID(id).id, id);
    EXPECT_EQ(MyData::SceneDataMaxID(), 120);  // the lookups above generated nothing more
}

// A generated level has more and stronger animals than the one it derives from, but the same
// magazine: its factor is scaled so that the pass score it can expect stays the source's.
TEST_F(MyDataTest, GeneratedLevelsKeepTheExpectedPassScoreOfTheirSource) {
    MyData::myenemydatas = MyData::ParseEnemyTable(kEnemyHeader +
                                                       "0,10,rabbit,r,100,0,3,0,d,Rabbit,50,0,can_fish,1.0\n"
                                                       "1,20,fox,f,100,0,5,0,d,Fox,90,0,can_fish,1.0\n"
                                                       "2,20,duck,d,100,0,3,1,d,Duck,120,0,can_fish,1.0\n"
                                                       "3,40,boar,b,20,80,14,0,d,Boar,150,1,can_fish,1.1\n",
                                                   "Datas/EnemyData");
    // Rabbit, fox and duck are within the limit of 20, the boar with 40 is not. The duck is a
    // bird: it counts among the three that may be drawn but adds no money, so the average is 140 /
    // 3 and three animals are worth 140.
    EXPECT_DOUBLE_EQ(MyData::ExpectedAnimalMoney(20, 3), 3 * (50.0 + 90.0) / 3)
        << "a drawn duck adds nothing";
    EXPECT_DOUBLE_EQ(MyData::ExpectedAnimalMoney(5, 3), 0.0) << "no animal qualifies";
    LoadLevels(30);
    MySceneData& source = MyData::myscenedatas[9];  // level 10: atkMax 10 -> 20, count 0 -> 1
    source.atkMax = 20;
    source.count = 4;
    source.scorepercent = 0.9f;
    const MySceneData& next = MyData::GetSceneDataByID(40);
    ASSERT_EQ(next.atkMax, 30);
    ASSERT_EQ(next.count, 5);
    // Worked through: the source expects 4 x 140 / 3 = 186.67 and asks for 0.9 of it, 168. Level
    // 40 has five animals worth 233.33, so its factor drops to 0.72. The boar stays out at atkMax
    // 30, so only the count changes the worth.
    EXPECT_NEAR(next.scorepercent * MyData::ExpectedAnimalMoney(30, 5),
                0.9 * MyData::ExpectedAnimalMoney(20, 4), 1e-3);
    EXPECT_LT(next.scorepercent, 0.9f);
}

// A source that asks for little would make an easy level again 30 levels on: a generated level asks
// for at least kGeneratedPassAnimals animals of the field's average worth, and never for more than
// the whole field.
TEST_F(MyDataTest, GeneratedLevelsAskForAtLeastTheirFloorAndAtMostTheField) {
    MyData::myenemydatas = MyData::ParseEnemyTable(kEnemyHeader +
                                                       "0,10,rabbit,r,100,0,3,0,d,Rabbit,50,0,can_fish,1.0\n"
                                                       "1,20,fox,f,100,0,5,0,d,Fox,90,0,can_fish,1.0\n",
                                                   "Datas/EnemyData");
    struct Case {
        const char* what;
        int count;
        float factor;
        float expected;
    };
    // Both animals qualify, so the average worth is 70. A source of 9 animals at 0.5 asks for 315,
    // which is 0.45 of the 700 in the generated field of 10. In the last case the floor exceeds a
    // field of two animals, so the factor stops at 1.
    const Case cases[] = {
        {"a light source is raised to the floor", 9, 0.1f,
         static_cast<float>(MyData::kGeneratedPassAnimals / 10)},
        {"a source above the floor keeps its pass score", 9, 0.5f, 0.5f * 9 * 70.0f / (10 * 70.0f)},
        {"two animals cannot be asked for three", 1, 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        LoadLevels(30);
        MySceneData& source = MyData::myscenedatas[9];  // level 10 -> 40, its atkMax 10 -> 20
        source.count = c.count;
        // With 20 the fox qualifies in the source as well as in level 40. Left at 10, the source
        // would average 50 from the rabbit alone and the expected factors would not hold.
        source.atkMax = 20;
        source.scorepercent = c.factor;
        const MySceneData& next = MyData::GetSceneDataByID(40);
        ASSERT_EQ(next.count, c.count + 1) << c.what;
        EXPECT_NEAR(next.scorepercent, c.expected, 1e-4) << c.what;
    }
}

TEST_F(MyDataTest, GeneratedLevelsStopAtTheirCaps) {
    LoadLevels(30);
    MySceneData& source = MyData::myscenedatas[0];
    source.count = 15;
    // One step adds 3, and 102 is cut to 100. The count is already at its cap of 15 and stays
    // there.
    source.atkRatio = 99;
    const MySceneData& next = MyData::GetSceneDataByID(31);
    EXPECT_EQ(next.count, 15);
    EXPECT_EQ(next.atkRatio, 100);
    const MySceneData& later = MyData::GetSceneDataByID(61);
    EXPECT_EQ(later.count, 15);
    EXPECT_EQ(later.atkRatio, 100);
    EXPECT_EQ(later.atkMax, 1 + 20);  // atkMax grows on, up to its table bound
}

// The spawn distance grows by 5 m per block up to the 60 m cap, and a table row beyond the cap
// does not carry its distance into the levels made from it.
TEST_F(MyDataTest, GeneratedSpawnDistanceNeverExceedsTheCap) {
    struct Case {
        float source, generated, nextBlock;
    };
    // A source of 58 would reach 63 and is cut to 60. One of 70 comes down to 60 instead of
    // keeping 70 or growing to 75.
    const Case cases[] = {{50.f, 55.f, 60.f}, {58.f, 60.f, 60.f}, {60.f, 60.f, 60.f},
                          {70.f, 60.f, 60.f}, {78.f, 60.f, 60.f}, {500.f, 60.f, 60.f}};
    for (const Case& c : cases) {
        // Clears the levels generated for the previous distance, so level 31 is made from the row
        // altered below.
        MyData::Reset();
        LoadLevels(30);
        MyData::myscenedatas[0].dir = c.source;
        EXPECT_FLOAT_EQ(MyData::GetSceneDataByID(31).dir, c.generated) << "source " << c.source;
        EXPECT_FLOAT_EQ(MyData::GetSceneDataByID(61).dir, c.nextBlock) << "source " << c.source;
        EXPECT_FLOAT_EQ(MyData::GetSceneDataByID(1).dir, c.source) << "the table row itself is kept";
    }
}

TEST_F(MyDataTest, BadLevelIdsFail) {
    LoadLevels(20);
    try {
        MyData::GetSceneDataByID(0);
        ADD_FAILURE() << "no error for level 0";
    } catch (const platform::GameError& e) {
        EXPECT_STREQ(e.what(), "id is 0");
    }
    EXPECT_THROW(MyData::GetSceneDataByID(-1), platform::GameError);
    // Twenty levels cannot seed a block of thirty; nothing is appended.
    EXPECT_THROW(MyData::GetSceneDataByID(21), platform::GameError);
    // The failed request for level 21 must leave the table as it was, with no partly built block
    // behind.
    EXPECT_EQ(MyData::SceneDataMaxID(), 20);
    EXPECT_EQ(MyData::GetSceneDataByID(20).id, 20);
}

TEST_F(MyDataTest, LooksUpEnemiesAndWeaponsById) {
    // The ids have a gap and are out of order, so a lookup that used the id as an index, or took
    // the last row's id as the highest, would fail.
    MyData::myenemydatas = MyData::ParseEnemyTable(kEnemyHeader +
                                                       "4,1,a,a,1,1,1,0,d,A,1,0,can_fish,1\n"
                                                       "2,1,b,b,1,1,1,0,d,B,1,0,can_fish,1\n",
                                                   "Datas/EnemyData");
    EXPECT_EQ(MyData::GetEnemyDataByID(2)->name, "b");
    // An unknown enemy or weapon id gives a null pointer that the caller must check, whereas a bad
    // level id throws.
    EXPECT_EQ(MyData::GetEnemyDataByID(3), nullptr);
    EXPECT_EQ(MyData::EnemyMaxID(), 4);
    EXPECT_EQ(MyData::EnemyMaxCount(), 2);
    EXPECT_EQ(MyData::WeaponMaxID(), 0);  // empty table
    EXPECT_EQ(MyData::GetMyWeaponDataByID(0), nullptr);
}

TEST_F(MyDataTest, LoadsTheShippedTablesOnce) {
    MyData::InitMyData();
    // These counts describe the shipped tables, so adding or removing a row there means changing
    // them here.
    EXPECT_EQ(MyData::EnemyMaxCount(), 18);
    EXPECT_EQ(MyData::SceneDataMaxID(), 36);
    EXPECT_EQ(MyData::myweapondatas.size(), 20u);
    // A marker that a second read would overwrite with the table's own value.
    MyData::myenemydatas[0].money = -5;
    MyData::InitMyData();  // already loaded: nothing is read again
    EXPECT_EQ(MyData::myenemydatas[0].money, -5);
}

TEST_F(MyDataTest, AFailedLoadNamesTheTableAndLoadsNothing) {
    platform::Paths::SetAssetsPath(std::string(TRAILSCOPE_TEST_FIXTURES) + "/data/bad_enemy");
    try {
        MyData::InitMyData();
        ADD_FAILURE() << "no error";
    } catch (const DataLoadError& e) {
        EXPECT_EQ(e.file(), "Datas/EnemyData");
        EXPECT_EQ(e.row(), 3);
        EXPECT_EQ(e.column(), 7);
        EXPECT_EQ(e.columnName(), "Hp");
    }
    // The second half depends on this: if the failed load counted as loaded, the next InitMyData
    // would return without touching the new folder.
    EXPECT_FALSE(MyData::IsLoaded());
    EXPECT_TRUE(MyData::myenemydatas.empty());

    platform::Paths::SetAssetsPath(std::string(TRAILSCOPE_TEST_FIXTURES) + "/data/missing_weapons");
    try {
        MyData::InitMyData();
        ADD_FAILURE() << "no error";
    } catch (const DataLoadError& e) {
        // A missing table has no row or column to name, so the message is only the file and the
        // problem.
        EXPECT_STREQ(e.what(), "Datas/WeaponData: table not found");
    }
    // A failure in the weapon table must leave the other tables empty too: the load takes effect
    // as a whole or not at all.
    EXPECT_TRUE(MyData::myenemydatas.empty());
    EXPECT_TRUE(MyData::myscenedatas.empty());
}

}  // namespace
}  // namespace game
