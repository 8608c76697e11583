// A save file tampered with where money and stock live: each unsound value is said once and
// replaced by a sound one; the rest of the record plays on.
#include "data/LoadAllTables.h"
#include "data/MyData.h"
#include "platform/log/Log.h"
#include "support/SaveTestSupport.h"

namespace {

class SaveEconomyTest : public savetest::SaveFolderTest {};

TEST_F(SaveEconomyTest, NegativeMoneyUnknownWeaponsAndNegativeCanCountsAreMendedWithOneLineEach) {
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    game::LoadAllTables();
    game::SaveData bad;
    bad.SetMoney(-500);
    bad.List_WeaponGot().Add(0);
    bad.List_WeaponGot().Add(999);
    bad.List_WeaponGot().Add(3);
    bad.nowSelectWeapon = 999;
    bad.foodstype = {game::MyEnemyData::Food::can_fish, game::MyEnemyData::Food::can_mutton};
    bad.foodscount = {-4, 2};
    bad.CompleteLevel = 9;
    std::filesystem::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
    ASSERT_TRUE(game::IOHelper::SetData(SaveFile(), bad));

    platform::LogCapture cap;
    auto& save = game::SaveData::Instance();
    EXPECT_EQ(cap.Count(platform::LogLevel::Warning), 3);
    EXPECT_TRUE(cap.Contains("Money -500 is below zero"));
    EXPECT_TRUE(cap.Contains("List_WeaponGot holds weapon 999 and nowSelectWeapon is 999"));
    EXPECT_TRUE(cap.Contains("foodscount[0] = -4"));
    EXPECT_EQ(save.Money(), 0);
    EXPECT_EQ(std::vector<int>(save.List_WeaponGot().begin(), save.List_WeaponGot().end()),
              (std::vector<int>{0, 3}));
    EXPECT_EQ(save.nowSelectWeapon, 0);
    // Held back from play, not lost: the file keeps them.
    EXPECT_EQ(save.StoredWeaponGot(), (std::vector<int>{0, 3, 999}));
    EXPECT_EQ(save.StoredSelectWeapon(), 999);
    const std::string stored = game::IOHelper::SerializeObject(save);
    EXPECT_NE(stored.find("\"List_WeaponGot\":[0,3,999]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"nowSelectWeapon\":999"), std::string::npos) << stored;
    save.nowSelectWeapon = 3;  // the player picks another: that choice is what is stored
    EXPECT_EQ(game::IOHelper::SerializeObject(save).find("\"nowSelectWeapon\":999"), std::string::npos);
    EXPECT_EQ(game::SaveData2::Instance().Food().at(game::MyEnemyData::Food::can_fish), 0);
    EXPECT_EQ(game::SaveData2::Instance().Food().at(game::MyEnemyData::Food::can_mutton), 2);
    EXPECT_EQ(save.CompleteLevel, 9) << "progress loads";
}

}  // namespace
