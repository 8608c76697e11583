#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {
class GameObject;
class Model;
class Scene;
}  // namespace platform

namespace content {

// Registers the weapon templates "Prefabs/Weapons/<name>" listed in assets/weapons/weapons.json.
// Returns how many were registered; a bad file is logged and registers none.
int RegisterWeaponTemplates();
// The weapon template names registered (for checks that every weapon row has its template).
std::vector<std::string> WeaponTemplateNames();
// The model a registered weapon names in its "modelFile", read the first time it is asked for
// (by the weapon's template or a display of it); null for an unknown weapon or a model file that
// is missing or broken (that error is logged once, there).
std::shared_ptr<const platform::Model> WeaponModel(const std::string& name);
// Reads every registered weapon's model now, logging what is missing or broken: the asset check.
void LoadWeaponModels();

// Registers "Bullet_Prefab" (and the slow-motion rig it carries, "Prefabs/Bullet/SlowCamera").
void RegisterBulletTemplate();
inline const char* const kBulletTemplate = "Bullet_Prefab";

// The start-up scene's shooting fixtures: the "BulletPool" container with its sound player
// under the game manager, and "ShowModelLight" whose first child is the ground-hit effect.
void BuildHuntObjects(platform::Scene& start, platform::GameObject& gameManager);

}  // namespace content
