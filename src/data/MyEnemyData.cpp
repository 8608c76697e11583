/*
 * Converts bait kinds to and from their table spelling through one array indexed by the enum
 * value.
 */
#include "data/MyEnemyData.h"

#include <iterator>

namespace game {

namespace {

// Order must follow Food's values: index 1, "can_vegetables", becomes Food 1.
constexpr std::string_view kFoodNames[] = {"can_fish", "can_vegetables", "can_mutton"};

}  // namespace

std::optional<MyEnemyData::Food> MyEnemyData::FoodFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kFoodNames); ++i)
        if (kFoodNames[i] == name) return static_cast<Food>(i);
    return std::nullopt;
}

std::string_view MyEnemyData::FoodName(Food food) {
    auto i = static_cast<size_t>(food);
    return i < std::size(kFoodNames) ? kFoodNames[i] : std::string_view();
}

}  // namespace game
