#pragma once

namespace platform {
class GameObject;
class ParticleEmitter;
}  // namespace platform

namespace content {

// The muzzle flash under `parent` (a weapon's muzzle anchor): a short burst, played per shot.
platform::ParticleEmitter& BuildMuzzleFlash(platform::GameObject& parent);

// The visible bullet and its trail, built on the bullet template's `bulletObj`.
void BuildBulletLook(platform::GameObject& bulletObj);

// The ground-hit effect (dust and chips) under `parent`; the bullet moves it to the hit point and
// restarts its particles.
platform::GameObject& BuildGroundHitEffect(platform::GameObject& parent);

// The sight picture of a weapon root: the round scope of a sniper rifle, the red dot of the
// others. It follows the weapon's aiming state by itself.
void AddSightOverlay(platform::GameObject& weaponRoot, int weaponType);

// Registers the templates the hunt's effects load by path ("Tree/jida-shu": the stump and dust a
// fallen tree leaves).
void RegisterHuntEffectTemplates();

}  // namespace content
