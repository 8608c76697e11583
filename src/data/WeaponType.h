#pragma once
#include <optional>
#include <string_view>

namespace game {

enum class WeaponType { Pistol = 0, ShotGun = 1, SMG = 2, SR = 3 };

// Member name <-> value, as the tables spell it.
std::optional<WeaponType> ParseWeaponType(std::string_view name);
std::string_view WeaponTypeName(WeaponType type);

}  // namespace game
