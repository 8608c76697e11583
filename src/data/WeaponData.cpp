/*
 * Maps the weapon table's columns to fields. Bullet is bounded, and Type goes through
 * ParseWeaponType, with the accepted names listed as text.
 */
#include "data/WeaponData.h"

namespace game {

const PropertyTable<WeaponData>& WeaponData::Properties() {
    static const auto table =
        PropertyTable<WeaponData>()
            .Int("Id", &WeaponData::Id)
            .String("Name", &WeaponData::Name)
            .Int("Bullet", &WeaponData::Bullet, TableBounds::kBullets)
            .Int("Power", &WeaponData::Power)
            .Int("Money", &WeaponData::Money)
            .Enum("Type", &WeaponData::Type, &ParseWeaponType, "Pistol, ShotGun, SMG, SR");
    return table;
}

}  // namespace game
