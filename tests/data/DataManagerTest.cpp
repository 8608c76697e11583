/*
 * Turns table text into typed row lists and checks both the values and the errors. Most tests hand
 * CSV text to DataTable::Parse and DataManager::CreateData, while the later ones read whole
 * folders through LoadLists, the singleton or LoadAllTables. The assets path, the DataManager
 * singleton and MyData outlive a single test. A test that fills the singletons to load them from
 * another folder therefore has to reset them first, and leaves them reset at its end.
 */
#include "data/DataManager.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "data/LoadAllTables.h"
#include "data/MyData.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace game {
namespace {

class DataManagerTest : public ::testing::Test {
protected:
    // Runs before each test, so a fixture folder selected by the previous one does not carry over.
    void SetUp() override { platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS); }

    // The name built from kTableName is what DataLoadError::file() reports later. Errors from
    // parsing and from conversion both pass through to the caller.
    template <class T>
    static std::vector<T> Create(const std::string& text) {
        std::vector<T> list;
        DataManager::CreateData(DataTable::Parse(text, "Datas/" + std::string(T::kTableName)), list);
        return list;
    }

    // Returns the error by value, so its fields can be checked after the catch block has ended. If
    // nothing is thrown, the test is marked as failed but goes on with a placeholder error.
    static DataLoadError LoadError(const std::function<void()>& load) {
        try {
            load();
        } catch (const DataLoadError& e) {
            return e;
        }
        ADD_FAILURE() << "no load error";
        return DataLoadError("", 0, -1, "", "");
    }
};

TEST_F(DataManagerTest, MatchesFieldsToPropertiesByHeaderName) {
    // Columns in any order, an extra column, a short row, carriage returns and blank lines.
    auto weapons = Create<WeaponData>(
        "Type,Id,Unused,Power,Name,Bullet,Money\r\n"
        "SMG,4,x,3,Storm,14,900\r\n"
        "\r\n"
        "ShotGun,5\r\n\r\n");
    // Blank lines produce no rows. The ASSERT ends the test here if the count is off, before the
    // indexing below could run past the end.
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(weapons[0].Id, 4);
    EXPECT_EQ(weapons[0].Type, WeaponType::SMG);
    EXPECT_EQ(weapons[0].Power, 3);
    EXPECT_EQ(weapons[0].Name, "Storm");
    EXPECT_EQ(weapons[0].Bullet, 14);
    EXPECT_EQ(weapons[0].Money, 900);
    EXPECT_EQ(weapons[1].Id, 5);
    EXPECT_EQ(weapons[1].Type, WeaponType::ShotGun);
    EXPECT_EQ(weapons[1].Name, "");  // no field: the default stays
    EXPECT_EQ(weapons[1].Money, 0);
}

TEST_F(DataManagerTest, LoadDataKeysRowsByTheirFirstField) {
    DataTable table = DataTable::Parse("Id,Time,Money\n2,300,100\n1,60,5\n", "Datas/TrophyData");
    ASSERT_EQ(table.rows().size(), 2u);
    EXPECT_EQ(table.rows()[0].key, "2");  // file order, not key order
    // Field values are still text at this stage; CreateData does the conversion. Find matches the
    // key as text and gives null for an unknown one.
    EXPECT_EQ(table.Find("1")->fields.at("Time"), "60");
    EXPECT_EQ(table.Find("3"), nullptr);
}

// One faulty table and the error it must raise. Rows and columns count from 1, the header is row 1
// and blank lines are counted too. The column name is empty when the column lies beyond the
// header.
struct Failure {
    const char* label;
    std::string table;
    std::string text;
    int row;
    int column;
    std::string columnName;
    std::string problem;
};

TEST_F(DataManagerTest, ABadRowNamesFileRowAndColumn) {
    // In the repeated key case the header is row 1, the first record row 2 and the blank line row
    // 3, so the second '1' is reported at row 4. A line holding just a comma is not blank: it is a
    // row of two empty fields and fails at its first int.
    const Failure cases[] = {
        {"repeated key", "TrophyData", "Id,Time,Money\n1,300,100\n\n1,60,5\n", 4, 1, "Id",
         "'1' is already the key of row 2"},
        {"more fields than header", "TrophyData", "Id,Time,Money\n1,300,100,7\n", 2, 4, "",
         "the row has 4 fields, the header only 3"},
        {"repeated header name", "TrophyData", "Id,Time,Time\n1,300,100\n", 1, 3, "Time",
         "the header name appears twice"},
        {"word for an int", "TrophyData", "Id,Time,Money\n1,soon,100\n", 2, 2, "Time",
         "'soon' is not a whole number"},
        {"decimal for an int property", "WeaponData", "Id,Power\n0,4.5\n", 2, 2, "Power",
         "'4.5' is not a whole number"},
        {"unknown enum member", "WeaponData", "Id,Name,Type\n0,Gun,Rifle\n", 2, 3, "Type",
         "'Rifle' is not one of Pistol, ShotGun, SMG, SR"},
        {"enum by number", "WeaponData", "Id,Type\n0,3\n", 2, 2, "Type",
         "'3' is not one of Pistol, ShotGun, SMG, SR"},
        {"word for a float", "ScendData", "SceneID,Dir\n1,far\n", 2, 2, "Dir", "'far' is not a number"},
        {"line of commas", "EnemyData", "EnemyID,ATK\n0,10\n,\n", 3, 1, "EnemyID",
         "'' is not a whole number"},
    };
    for (const auto& c : cases) {
        DataLoadError e = LoadError([&] {
            // The row type is a template argument, so the table name has to be mapped to it by
            // hand. A case with a table name not listed here would load nothing and end in "no
            // load error".
            if (c.table == "TrophyData") Create<TrophyData>(c.text);
            if (c.table == "WeaponData") Create<WeaponData>(c.text);
            if (c.table == "ScendData") Create<ScendData>(c.text);
            if (c.table == "EnemyData") Create<EnemyData>(c.text);
        });
        EXPECT_EQ(e.file(), "Datas/" + c.table) << c.label;
        EXPECT_EQ(e.row(), c.row) << c.label;
        EXPECT_EQ(e.column(), c.column) << c.label;
        EXPECT_EQ(e.columnName(), c.columnName) << c.label;
        EXPECT_EQ(e.problem(), c.problem) << c.label;
    }
}

TEST_F(DataManagerTest, AFailedTableLeavesTheListAsItWas) {
    std::vector<TrophyData> list(1);
    // The first row is good and the second fails on 'x'. Appending the good row before the failure
    // would make the size 2.
    EXPECT_THROW(DataManager::CreateData(DataTable::Parse("Id,Time\n1,5\n2,x\n", "Datas/TrophyData"), list),
                 DataLoadError);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(DataManagerTest, TextsFollowThePlayersLanguage) {
    DataManager dm;
    EXPECT_EQ(dm.GetLocalText("1047", 10), std::nullopt);  // empty language table
    dm.list_LanguageData = Create<LanguageData>(
        "Id,English,Germany,Korean,Chinese,Japanese,Arabic,Portugal,Russian\n"
        "7,en,de,ko,zh,ja,ar,pt,ru\n"
        "07,en2,de2,ko2,zh2,ja2,ar2,pt2,ru2\n");
    // Numbers 6 and 40 share the Chinese column.
    const std::pair<int, const char*> cases[] = {
        {1, "ar"},  {6, "zh"},  {40, "zh"}, {10, "en"}, {15, "de"},
        {22, "ja"}, {23, "ko"}, {28, "pt"}, {30, "ru"}, {14, "en"},  // French reads English
        {41, "en"},                                                  // so does traditional Chinese
    };
    for (auto [language, text] : cases) EXPECT_EQ(dm.GetLocalText("7", language), text) << language;
    // Compared as numbers, "07" and "7" would be the same id and the second row could not be told
    // from the first.
    EXPECT_EQ(dm.GetLocalText("07", 10), "en2");  // ids compare as text
    EXPECT_EQ(dm.GetLocalText("8", 10), std::nullopt);
    EXPECT_EQ(dm.GetLocalText("7"), "en");
}

// Rows of the shipped texts table: every text a session adds is one more line.
size_t ShippedTextRows() {
    std::ifstream in(platform::Paths::DefaultAssetsPath() + "/Datas/LanguageData.csv");
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) lines += !line.empty();
    // Needs the header line to be there, as the count is unsigned and cannot go below zero.
    return lines - 1;  // the header
}

TEST_F(DataManagerTest, LoadsTheShippedTables) {
    DataManager dm;
    dm.LoadLists();
    // These counts are fixed, so adding a row to one of these tables means changing the number
    // here and in StartUpLoadsEveryTableAndCountsTheRows.
    EXPECT_EQ(dm.list_TrophyData.size(), 8u);
    EXPECT_EQ(dm.list_WeaponData.size(), 20u);
    EXPECT_EQ(dm.list_LanguageData.size(), ShippedTextRows());
    EXPECT_EQ(dm.list_Scenedata.size(), 36u);
    EXPECT_EQ(dm.list_Enemydata.size(), 18u);
    EXPECT_EQ(dm.list_WeaponData[6].Type, WeaponType::SR);
    EXPECT_EQ(dm.list_Enemydata[11].Name, "bear");
    // These eight numbers reach each of the eight language columns once, so a blank cell for one
    // of the ids shows up.
    for (int language : {1, 6, 10, 15, 22, 23, 28, 30})
        for (const char* id : {"1043", "1044", "1047"}) {
            auto text = dm.GetLocalText(id, language);
            ASSERT_TRUE(text.has_value()) << id;
            EXPECT_FALSE(text->empty()) << id << " " << language;
        }
    EXPECT_EQ(dm.GetLocalText("1047", 15), "Nicht genug Geld für diese Waffe.");
}

TEST_F(DataManagerTest, TheSingletonLoadsWhenCreatedAndKeepsAFailure) {
    EXPECT_EQ(DataManager::Instance().list_LanguageData.size(), ShippedTextRows());
    EXPECT_FALSE(DataManager::Instance().loadError().has_value());
    // Drops the loaded singleton. Otherwise Instance() would return the one already filled, and
    // the fixture folder set below would not be read.
    platform::Engine::Instance().Reset();
    ASSERT_FALSE(DataManager::HasInstance());

    platform::Paths::SetAssetsPath(std::string(TRAILSCOPE_TEST_FIXTURES) + "/data/bad_trophy");
    platform::LogCapture log;
    // Creating the singleton does not throw on a bad table; the error is stored and can be read
    // afterwards.
    const auto& error = DataManager::Instance().loadError();
    ASSERT_TRUE(error.has_value());
    EXPECT_STREQ(error->what(),
                 "Datas/TrophyData: row 4, column 2 (Time): '4 minutes' is not a whole number");
    EXPECT_FALSE(log.Contains("Datas/TrophyData")) << "the creator reports it, once";
    platform::Engine::Instance().Reset();
}

TEST_F(DataManagerTest, StartUpLoadsEveryTableAndCountsTheRows) {
    MyData::Reset();
    auto expected = nlohmann::json::parse(R"({"enemies":18,"levels":36,"weapons":20,"trophies":8})");
    expected["texts"] = ShippedTextRows();
    EXPECT_EQ(LoadAllTables().ToJson(), expected);
    // Both stores are emptied so that the next call reads from the bad_enemy folder instead of
    // keeping the tables just loaded.
    platform::Engine::Instance().Reset();
    MyData::Reset();

    platform::Paths::SetAssetsPath(std::string(TRAILSCOPE_TEST_FIXTURES) + "/data/bad_enemy");
    // Unlike Instance(), LoadAllTables throws the failure.
    EXPECT_EQ(LoadError([] { LoadAllTables(); }).file(), "Datas/EnemyData");
    // Positional tables fine, a header-driven one broken: the manager's failure is raised.
    MyData::Reset();
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    // MyData has to be filled while the path still points at the good assets; the path moves to
    // the broken folder only afterwards.
    MyData::InitMyData();
    platform::Paths::SetAssetsPath(std::string(TRAILSCOPE_TEST_FIXTURES) + "/data/bad_trophy");
    EXPECT_EQ(LoadError([] { LoadAllTables(); }).row(), 4);
    platform::Engine::Instance().Reset();
    MyData::Reset();
}

TEST_F(DataManagerTest, AByteOrderMarkDoesNotHideTheFirstHeaderName) {
    platform::Paths::SetAssetsPath(std::string(TRAILSCOPE_TEST_FIXTURES) + "/data/bom");
    std::vector<TrophyData> trophies;
    // This overload finds the file itself, under the current assets path. If the mark stayed
    // attached to "Id", that header would match no property and Id would keep its default.
    DataManager::CreateData(trophies);
    ASSERT_EQ(trophies.size(), 2u);
    EXPECT_EQ(trophies[1].Id, 1);
    EXPECT_EQ(trophies[1].Time, 300);
}

TEST_F(DataManagerTest, AMissingTableIsNamed) {
    platform::Paths::SetAssetsPath(std::string(TRAILSCOPE_TEST_FIXTURES) + "/data/missing_weapons");
    // A manager built directly throws from LoadLists. With no row or column to point at, the
    // message holds only the table and the problem.
    DataLoadError e = LoadError([] { DataManager().LoadLists(); });
    EXPECT_STREQ(e.what(), "Datas/TrophyData: table not found");
}

}  // namespace
}  // namespace game
