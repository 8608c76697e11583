// Table numbers that size work are bounded when read; empty or foreign files are refused.
#include <gtest/gtest.h>

#include <functional>

#include "data/DataManager.h"
#include "data/DataTable.h"
#include "data/MyData.h"
#include "data/TableBounds.h"
#include "platform/log/GameError.h"

namespace game {
namespace {

// The order of the names gives the column numbers expected below, counted from 1: ATK is 2, Money
// 11 and BaseScale 14.
const std::string kEnemyHeader =
    "EnemyID,ATK,Name,ChineseName,FleepRatio,AtkRatio,Hp,Bird,Des,EnglishName,Money,Big,Foods,BaseScale\n";
const std::string kSceneHeader =
    "SceneID,ATKMax,Count,AKRatio,Dir,TrophyLevel,Scene,PointIndex,ScorePercent\n";
const std::string kWeaponHeader = "Id,Name,Bullet,Power,Money,Type,InfluenceLength,PrefabName\n";

// Loads a text through the loader that finds columns by their header names. The row type supplies
// the table name, so a test needs to give only the columns it is about.
template <class T>
void Header(const std::string& text) {
    std::vector<T> list;
    DataManager::CreateData(DataTable::Parse(text, "Datas/" + std::string(T::kTableName)), list);
}

// Runs a load and hands back its error, or nothing if the table was accepted. Other exception
// types pass through and fail the test.
std::optional<DataLoadError> Failure(const std::function<void()>& load) {
    try {
        load();
    } catch (const DataLoadError& e) {
        return e;
    }
    return std::nullopt;
}

// Rows and columns count from 1 with the header as row 1, so the first data row is 2. A 0 means
// the error belongs to no single row or column.
struct Case {
    const char* label;
    std::function<void()> load;
    int row, column;
    std::string columnName, problem;
};

TEST(TableBounds, ANumberOutsideItsBoundRefusesTheRowNamingFileRowColumnAndBound) {
    auto enemy = [](std::string row) {
        // The row is captured by value because the parse runs later, inside Failure, when the
        // parameter of this helper no longer exists.
        return [row] { MyData::ParseEnemyTable(kEnemyHeader + row + "\n", "Datas/EnemyData"); };
    };
    auto scene = [](std::string row) {
        return [row] { MyData::ParseSceneTable(kSceneHeader + row + "\n", "Datas/ScendData"); };
    };
    auto weapon = [](std::string row) {
        return [row] { MyData::ParseWeaponTable(kWeaponHeader + row + "\n", "Datas/WeaponData"); };
    };
    const Case cases[] = {
        {"enemy id past the draw range", enemy("1000,10,deer,d,1,1,6,0,d,Deer,80,1,can_fish,1"), 2, 1,
         "EnemyID", "'1000' is outside the bound 0 to 999"},
        {"atk near the integer limit", enemy("1,2147483647,deer,d,1,1,6,0,d,Deer,80,1,can_fish,1"), 2, 2,
         "ATK", "'2147483647' is outside the bound 0 to 1000000"},
        {"money that overflows the pass score", enemy("1,10,deer,d,1,1,6,0,d,Deer,2000000000,1,can_fish,1"),
         2, 11, "Money", "'2000000000' is outside the bound 0 to 1000000"},
        {"zero model scale", enemy("1,10,deer,d,1,1,6,0,d,Deer,80,1,can_fish,0"), 2, 14, "BaseScale",
         "'0' is outside the bound 0.01 to 100"},
        {"count of 3000", scene("1,10,3000,10,12.0,0,1,0,0.5"), 2, 3, "Count",
         "'3000' is outside the bound 0 to 50"},
        {"negative count", scene("1,10,-1,10,12.0,0,1,0,0.5"), 2, 3, "Count",
         "'-1' is outside the bound 0 to 50"},
        {"atkMax near the integer limit", scene("1,2147483640,3,10,12.0,0,1,0,0.5"), 2, 2, "ATKMax",
         "'2147483640' is outside the bound 0 to 1000000"},
        {"atkRatio near the integer limit", scene("1,10,3,2147483647,12.0,0,1,0,0.5"), 2, 4, "AKRatio",
         "'2147483647' is outside the bound 0 to 100"},
        {"spawn distance far off", scene("1,10,3,10,1e6,0,1,0,0.5"), 2, 5, "Dir",
         "'1e6' is outside the bound 0 to 500"},
        {"score factor that overflows", scene("1,10,3,10,12.0,0,1,0,1e9"), 2, 9, "ScorePercent",
         "'1e9' is outside the bound 0 to 10"},
        {"magazine of 100000", weapon("0,Gun,100000,3,0,SR,12,SR01"), 2, 3, "Bullet",
         "'100000' is outside the bound 0 to 1000"},
        {"area effect reach", weapon("0,Gun,8,3,0,SR,1e9,SR01"), 2, 7, "InfluenceLength",
         "'1e9' is outside the bound 0 to 1000"},
        // The header-driven loader reads the same columns with the same bounds.
        {"count by header", [] { Header<ScendData>("SceneID,Count\n1,3000\n"); }, 2, 2, "Count",
         "'3000' is outside the bound 0 to 50"},
        {"bullets by header", [] { Header<WeaponData>("Id,Bullet\n0,-5\n"); }, 2, 2, "Bullet",
         "'-5' is outside the bound 0 to 1000"},
        {"recharge time by header", [] { Header<TrophyData>("Id,Time,Money\n1,99999999,5\n"); }, 2, 2, "Time",
         "'99999999' is outside the bound 0 to 31536000"},
    };
    for (const Case& c : cases) {
        auto e = Failure(c.load);
        // Stops here if the row was accepted, since the checks below read the error through the
        // optional.
        ASSERT_TRUE(e) << c.label << ": accepted";
        EXPECT_EQ(e->row(), c.row) << c.label;
        EXPECT_EQ(e->column(), c.column) << c.label;
        EXPECT_EQ(e->columnName(), c.columnName) << c.label;
        // The message quotes the cell as it was written, so 1e6 is expected as '1e6' and not as
        // 1000000.
        EXPECT_EQ(e->problem(), c.problem) << c.label;
    }
    // The bounds themselves are allowed.
    auto levels = MyData::ParseSceneTable(kSceneHeader + "1,1000000,50,100,500,0,1,0,10\n2,0,0,0,0,0,1,0,0\n",
                                          "Datas/ScendData");
    // The first row sits on the upper bounds (ATKMax 1000000, Count 50, AKRatio 100, Dir 500,
    // ScorePercent 10) and the second on zeros, so a check that shut out the limit itself would
    // throw before this line.
    EXPECT_EQ(levels[0].count, 50);
    EXPECT_EQ(levels[1].count, 0);
}

TEST(TableBounds, GeneratedLevelsStayInsideTheBoundsAndStopAtTheLastLevel) {
    // The level list is static and grows when higher levels are asked for, so it is cleared here
    // and again at the end to keep other tests apart from it.
    MyData::Reset();
    std::string text = kSceneHeader;
    // The rows start at or just under the limits: ATKMax is 999995 of 1000000, with Count 50 and
    // AKRatio 100 already full. Any growth in generated levels would then cross a bound unless it
    // is capped.
    for (int i = 1; i <= 30; ++i) text += std::to_string(i) + ",999995,50,100,500,0,1,0,1\n";
    auto rows = MyData::ParseSceneTable(text, "Datas/ScendData");
    MyData::myscenedatas.assign(rows.begin(), rows.end());
    // The table ends at level 30, so 61 has to be generated. Its ATKMax must stop at exactly
    // 1000000.
    const MySceneData& next = MyData::GetSceneDataByID(61);
    EXPECT_EQ(next.atkMax, TableBounds::kAtkMax.hi);
    EXPECT_EQ(next.atkRatio, 100);
    EXPECT_LE(next.count, TableBounds::kCount.hi);
    // The last level, 10000, is still served; only ids above it are refused.
    EXPECT_EQ(MyData::GetSceneDataByID(TableBounds::kMaxLevel).id, TableBounds::kMaxLevel);
    // Read after level 10000 was generated, so a refused id that added even one more level would
    // change it.
    const int before = MyData::SceneDataMaxID();
    // The first id past the end and the largest int: the check has to come before any generating,
    // or the second would mean a loop of two thousand million levels.
    for (int id : {TableBounds::kMaxLevel + 1, 2147483647}) {
        try {
            MyData::GetSceneDataByID(id);
            ADD_FAILURE() << id << ": no error";
        } catch (const platform::GameError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "level id " + std::to_string(id) + " is above the last level, 10000");
        }
    }
    EXPECT_EQ(MyData::SceneDataMaxID(), before) << "a refused lookup generates nothing";
    MyData::Reset();
}

TEST(TableBounds, EmptyOrForeignTablesAreRefusedNotLoadedAsNoRows) {
    const Case cases[] = {
        {"empty enemy table", [] { MyData::ParseEnemyTable("", "Datas/EnemyData"); }, 0, 0, "",
         "the table is empty (no header row)"},
        {"blank weapon table", [] { MyData::ParseWeaponTable("\r\n\n", "Datas/WeaponData"); }, 0, 0, "",
         "the table is empty (no header row)"},
        {"empty text table", [] { Header<LanguageData>(""); }, 0, 0, "",
         "the table is empty (no header row)"},
        {"garbage text table",
         [] {
             // The literal is split because a hex escape takes in every hex digit that follows,
             // and the E of ELF is one.
             Header<LanguageData>(
                 "\x7f"
                 "ELF\x02\x01\n\x01\x02\x03\n");
         },
         1, 0, "", "the header has no column \"Id\""},
        {"another table's file", [] { Header<ScendData>(kWeaponHeader + "0,Gun,8,3,0,SR,12,SR01\n"); }, 1, 0,
         "", "the header has no column \"SceneID\""},
    };
    for (const Case& c : cases) {
        auto e = Failure(c.load);
        ASSERT_TRUE(e) << c.label << ": accepted";
        // Row 0 stands for a table without a header row, which includes one made of blank lines
        // only; row 1 means a header was read but did not fit.
        EXPECT_EQ(e->row(), c.row) << c.label;
        EXPECT_EQ(e->column(), c.column) << c.label;
        EXPECT_EQ(e->problem(), c.problem) << c.label;
    }
}

}  // namespace
}  // namespace game
