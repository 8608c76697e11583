/*
 * Turns a weapon id into its name by array index, so the entries must stay in EWeaponName's order:
 * 12 gives Pistol01, 20 an empty view.
 */
#include "weapons/EWeaponName.h"

#include <array>

namespace game {

std::string_view EWeaponNameOf(int id) {
    static constexpr std::array<std::string_view, 20> kNames = {
        "SR01",      "SR02",      "SR03",      "SR04",      "SR05",      "SR06",     "SR07",
        "ShotGun01", "ShotGun02", "ShotGun03", "ShotGun04", "ShotGun05", "Pistol01", "Pistol02",
        "Pistol03",  "Pistol04",  "SMG01",     "SMG02",     "SMG03",     "SMG04"};
    if (id < 0 || id >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<size_t>(id)];
}

}  // namespace game
