#pragma once
#include <memory>
#include <vector>

namespace platform {
class Camera;
class GameObject;
class Model;
}  // namespace platform

namespace content {

// The places on a weapon's model that its working parts hang on.
struct WeaponModelAnchors {
    platform::GameObject* model = nullptr;   // root of the drawn model, a child of the parent given
    platform::GameObject* muzzle = nullptr;  // the barrel's end, where the muzzle flash sits
    platform::GameObject* sight = nullptr;   // the sight's aiming point (red dot, scope centre)
};

// Places one weapon's model under `parent` (the pitching "Arms" object), in the parent's space:
// the model file's barrel points along +z and its sight sits on the line of sight of the parent's
// camera; the file's "Muzzle" and "Sight" nodes place the anchors. weaponType is the weapon
// table's Type (0 pistol, 1 shotgun, 2 SMG, 3 sniper rifle) and sets how the weapon is held.
// Without a model (its file missing or broken, already logged) the anchors stand where a
// mid-sized weapon would have them, so the weapon still shoots.
WeaponModelAnchors BuildWeaponModel(platform::GameObject& parent, int weaponType,
                                    std::shared_ptr<const platform::Model> model);

// The layer of the first-person weapon: its cameras draw it over the level (see ShowOverTheView).
constexpr int kFirstPersonLayer = 13;
// Puts the model (with everything under it, its muzzle flash too) on the first-person layer and
// has each camera draw that layer over the rest of its picture, so an animal or a branch close
// to the eye never cuts into the weapon.
void ShowOverTheView(platform::GameObject& model, const std::vector<platform::Camera*>& cameras);

}  // namespace content
