#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One animal species, as the battle reads it.
struct MyEnemyData {
    // The bait kinds; the tables spell them by name.
    enum class Food { can_fish = 0, can_vegetables = 1, can_mutton = 2 };

    int id = 0;
    int atk = 0;       // score value and tier: a level admits the species when atk <= atkMax
    std::string name;  // model name
    std::string chineseName;
    int fleeRatio = 0;
    int attackRatio = 0;
    int maxHp = 0;
    bool bird = false;
    std::string describe;
    std::string englishName;
    int money = 0;
    bool big = false;  // may come with a smaller companion
    std::vector<Food> foods;
    float baseScale = 1.0f;

    static std::optional<Food> FoodFromName(std::string_view name);
    static std::string_view FoodName(Food food);
};

}  // namespace game
