#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/MyEnemyData.h"
#include "data/WeaponType.h"

// The tables spell weapon kinds and food kinds by name: each name reads back as its value, names
// are unique, and anything else is refused.
TEST(WeaponTypeTest, WeaponAndFoodNamesRoundTrip) {
    std::set<std::string_view> weapons;
    for (int v = 0; v < 4; ++v) {
        const auto t = static_cast<game::WeaponType>(v);
        const std::string_view name = game::WeaponTypeName(t);
        EXPECT_TRUE(weapons.insert(name).second) << name;
        EXPECT_EQ(game::ParseWeaponType(name), t) << name;
    }
    EXPECT_EQ(game::WeaponTypeName(game::WeaponType::SR), "SR");
    for (std::string_view bad : {"", "sr", "Sniper", "4"})
        EXPECT_FALSE(game::ParseWeaponType(bad).has_value()) << bad;

    using Food = game::MyEnemyData::Food;
    std::set<std::string_view> foods;
    for (int v = 0; v < 3; ++v) {
        const std::string_view name = game::MyEnemyData::FoodName(static_cast<Food>(v));
        EXPECT_TRUE(foods.insert(name).second) << name;
        EXPECT_EQ(game::MyEnemyData::FoodFromName(name), static_cast<Food>(v)) << name;
    }
    EXPECT_EQ(game::MyEnemyData::FoodName(Food::can_mutton), "can_mutton");
    EXPECT_EQ(game::MyEnemyData::FoodName(static_cast<Food>(3)), "");
    EXPECT_FALSE(game::MyEnemyData::FoodFromName("can_fish ").has_value());
}
