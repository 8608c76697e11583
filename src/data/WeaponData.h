#pragma once
#include <string>
#include <string_view>

#include "data/DataModel.h"
#include "data/PropertyTable.h"
#include "data/WeaponType.h"

namespace game {

// The weapon table as the shop's row count and the weapon offer read it.
struct WeaponData : DataModel {
    static constexpr std::string_view kTableName = "WeaponData";
    int Id = 0;
    std::string Name;
    int Bullet = 0;
    int Power = 0;
    int Money = 0;
    WeaponType Type = WeaponType::Pistol;

    static const PropertyTable<WeaponData>& Properties();
};

}  // namespace game
