#pragma once
#include <string>

namespace platform {
class GameObject;
}

namespace content {

// The places on a weapon's model that its working parts hang on.
struct WeaponModelAnchors {
    platform::GameObject* model = nullptr;   // root of the drawn model, a child of the parent given
    platform::GameObject* muzzle = nullptr;  // the barrel's end, where the muzzle flash sits
    platform::GameObject* sight = nullptr;   // the sight's aiming point (red dot, scope centre)
};

// Builds the model of one weapon under `parent` (the pitching "Arms" object), in the parent's
// space: the barrel points along +z and the sight sits on the line of sight of the parent's
// camera. weaponType is the weapon table's Type (0 pistol, 1 shotgun, 2 SMG, 3 sniper rifle);
// prefabName picks the variant's proportions and colours.
WeaponModelAnchors BuildWeaponModel(platform::GameObject& parent, int weaponType, const std::string& prefabName);

}  // namespace content
