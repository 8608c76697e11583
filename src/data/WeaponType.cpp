/*
 * Converts weapon types to and from their table names through one array.
 */
#include "data/WeaponType.h"

#include <iterator>

namespace game {

namespace {

// The position is the enum value: "SMG" at index 2 is WeaponType::SMG, so the two orders must
// change together.
constexpr std::string_view kNames[] = {"Pistol", "ShotGun", "SMG", "SR"};

}  // namespace

// The match is exact, including case; "Shotgun" gives no value.
std::optional<WeaponType> ParseWeaponType(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<WeaponType>(i);
    return std::nullopt;
}

std::string_view WeaponTypeName(WeaponType type) {
    auto i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

}  // namespace game
