#pragma once
#include <string>

namespace game {

// One weapon, as the battle and the shop read it.
struct MyWeaponData {
    int id = 0;  // 0-based; the shop shows row index = id
    std::string name;
    int bulletCount = 0;
    float power = 0.0f;
    int money = 0;     // price
    std::string Type;  // a WeaponType member name, parsed by the weapon controller
    float influenceLength = 0.0f;
    std::string prefab_name;  // "Prefabs/Weapons/" + prefab_name
};

}  // namespace game
