#pragma once
#include <string_view>

namespace game {

// Weapon ids as names, for the weapon sounds ("SR03", "SR03_换弹" ...). The pistols and SMGs
// follow the shotguns in table order.
enum class EWeaponName {
    SR01 = 0,
    SR02,
    SR03,
    SR04,
    SR05,
    SR06,
    SR07,
    ShotGun01 = 7,
    ShotGun02,
    ShotGun03,
    ShotGun04,
    ShotGun05,
    Pistol01 = 12,
    Pistol02,
    Pistol03,
    Pistol04,
    SMG01 = 16,
    SMG02,
    SMG03,
    SMG04,
};

// The name of a weapon id; empty for an id with no name.
std::string_view EWeaponNameOf(int id);

}  // namespace game
