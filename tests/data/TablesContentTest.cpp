/*
 * Loads the source tables through two separate loaders, MyData's static vectors and a
 * DataManager's lists, and checks that species and weapons agree row by row. It then judges the
 * contents: ranges, unbroken ids, unique trophies and levels that can be played. The fixture loads
 * both sides anew for every test and resets MyData afterwards, because that state is static and
 * would outlive the test.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/DataManager.h"
#include "data/MyData.h"
#include "platform/io/Paths.h"

namespace game {
namespace {

// The shipped tables must make a playable game, not only parse.
class TablesContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        MyData::Reset();
        MyData::InitMyData();
        dm.LoadLists();
    }
    void TearDown() override { MyData::Reset(); }
    DataManager dm;
};

TEST_F(TablesContentTest, SpeciesAreUsableAndBothLoadersAgree) {
    int ground = 0, birds = 0;
    // An assertion, not an expectation: the loop indexes both lists with the same i, and a shorter
    // list would be read past its end.
    ASSERT_EQ(dm.list_Enemydata.size(), MyData::myenemydatas.size());
    for (size_t i = 0; i < MyData::myenemydatas.size(); ++i) {
        const MyEnemyData& e = MyData::myenemydatas[i];
        const EnemyData& h = dm.list_Enemydata[i];
        EXPECT_EQ(e.id, static_cast<int>(i)) << "species ids run from 0 without gaps";
        EXPECT_EQ(h.EnemyID, e.id);
        EXPECT_EQ(h.ATK, e.atk);
        EXPECT_EQ(h.Name, e.name);
        EXPECT_EQ(h.Des, e.describe);
        EXPECT_EQ(h.FleepRatio, e.fleeRatio);
        EXPECT_EQ(h.AtkRatio, e.attackRatio);
        EXPECT_EQ(h.Hp, e.maxHp);
        for (char c : e.name) EXPECT_TRUE(c >= 'a' && c <= 'z') << "model name " << e.name;
        EXPECT_GT(e.maxHp, 0) << e.name;
        EXPECT_GT(e.money, 0) << e.name;
        EXPECT_FALSE(e.foods.empty()) << e.name;
        EXPECT_FALSE(e.englishName.empty()) << e.name;
        // For example 30 passes, while 35 leaves a remainder of 5 and fails.
        EXPECT_EQ(e.atk % 10, 0) << "tiers are multiples of 10: " << e.name;
        (e.bird ? birds : ground)++;
    }
    EXPECT_GE(ground, 12);
    EXPECT_GE(birds, 3);
}

TEST_F(TablesContentTest, EveryLevelAdmitsAGroundAnimalAndFitsItsLimits) {
    std::set<int> trophies;
    for (int id = 1; id <= MyData::SceneDataMaxID(); ++id) {
        const MySceneData& s = MyData::GetSceneDataByID(id);
        EXPECT_EQ(s.id, id);
        bool admitsGround = false;
        // A bird within the limit does not count. With atkMax 20, a ground animal of atk 20 admits
        // the level, one of atk 30 does not.
        for (const MyEnemyData& e : MyData::myenemydatas) admitsGround |= !e.bird && e.atk <= s.atkMax;
        EXPECT_TRUE(admitsGround) << "level " << id;
        // Together with the upper bound below, dir must lie above 8 and at most at 60.
        EXPECT_GT(s.dir - 8, 0) << "level " << id;
        // Near enough for the start rifle to hit (few of its shots land beyond 60 m).
        EXPECT_LE(s.dir, 60) << "level " << id;
        EXPECT_GE(s.count, 1);
        EXPECT_LE(s.count, 15);
        EXPECT_GT(s.scorepercent, 0);
        EXPECT_LE(s.scorepercent, 1);
        EXPECT_LT(s.TrophyLevel, static_cast<int>(dm.list_TrophyData.size())) << "level " << id;
        // A level without a trophy has 0 or less here. Since awarded numbers are distinct and
        // below the table size, the count after the loop proves full coverage: with 5 rows, four
        // distinct numbers from 1 to 4 leave none out.
        if (s.TrophyLevel > 0) {
            EXPECT_TRUE(trophies.insert(s.TrophyLevel).second) << "trophy twice";
        }
        if (id > 1) {
            const MySceneData& before = MyData::GetSceneDataByID(id - 1);
            // The limit may stay level but must not drop, so an animal admitted once stays
            // admitted at later levels.
            EXPECT_GE(s.atkMax, before.atkMax) << "level " << id;
        }
    }
    // Every trophy after the placeholder row is awarded by some level.
    EXPECT_EQ(trophies.size(), dm.list_TrophyData.size() - 1);
    EXPECT_GE(MyData::SceneDataMaxID(), 36);
}

TEST_F(TablesContentTest, WeaponsCoverEveryTypeAndTheirSoundNames) {
    // Weapon sounds are named by id: 0-6 SR01-SR07, 7-11 ShotGun01-ShotGun05; the rows' model
    // names follow the same families, and the pistols and sub-machine guns continue after them.
    const char* prefabs[] = {"SR01", "SR02",      "SR03",      "SR04",      "SR05",      "SR06",
                             "SR07", "ShotGun01", "ShotGun02", "ShotGun03", "ShotGun04", "ShotGun05"};
    std::set<WeaponType> types;
    ASSERT_EQ(dm.list_WeaponData.size(), MyData::myweapondatas.size());
    for (size_t i = 0; i < MyData::myweapondatas.size(); ++i) {
        const MyWeaponData& w = MyData::myweapondatas[i];
        const WeaponData& h = dm.list_WeaponData[i];
        EXPECT_EQ(w.id, static_cast<int>(i)) << "the shop shows row index = id";
        EXPECT_EQ(h.Id, w.id);
        EXPECT_EQ(h.Name, w.name);
        EXPECT_EQ(h.Bullet, w.bulletCount);
        EXPECT_FLOAT_EQ(static_cast<float>(h.Power), w.power);
        EXPECT_EQ(h.Money, w.money);
        EXPECT_EQ(WeaponTypeName(h.Type), w.Type);
        // Just the first twelve rows have fixed model names; later rows are held to the prefix
        // check below.
        if (i < std::size(prefabs)) {
            EXPECT_EQ(w.prefab_name, prefabs[i]);
        }
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test: "SR" in "SR03" gives 0, a mismatch gives npos.
        EXPECT_EQ(w.prefab_name.rfind(w.Type, 0), 0u) << "model family matches type: " << w.prefab_name;
        EXPECT_GT(w.bulletCount, 0);
        EXPECT_LE(w.bulletCount, 18);
        EXPECT_GT(w.power, 0);
        EXPECT_LE(w.power, 11);
        types.insert(h.Type);
    }
    EXPECT_EQ(types.size(), 4u);
    EXPECT_EQ(MyData::myweapondatas[0].money, 0) << "the starting weapon is free";
}

}  // namespace
}  // namespace game
