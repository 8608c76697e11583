#pragma once
#include <string>
#include <vector>

#include "data/MyWeaponData.h"
#include "data/WeaponType.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Animator;
class ParticleEmitter;
struct Template;
}  // namespace platform

namespace game {

class IEnemyBloodUI;
class IEnemyState;

struct WeaponStats {
    int shots = 0;
    int kills = 0;
    int hits = 0;  // shots that struck an animal
};

// The controller on the player's current weapon: casts the aiming ray, describes the animal
// under the cross-hair, raises the weapon and zooms while the screen is held, and fires on
// release — one bullet, a burst or a spread of pellets, each taken from the pool.
class WeaponScript : public platform::Component, public platform::AnimationEventReceiver {
public:
    int id = 0;
    platform::Ref<platform::Animator> animator;
    WeaponType weaponType = WeaponType::Pistol;
    bool isAiming = false, isReloading = false;
    platform::Ref<platform::Camera> gunCamera;
    platform::Ref<platform::Camera> SRCamera;
    platform::Ref<platform::Camera> maincamera;
    MyWeaponData mData;
    float fovSpeed = 15.f;
    float defaultFov = 40.f;
    bool aimFOVLerp = true;
    float aimFOV = 30.f;
    bool weaponSway = true;
    platform::Ref<platform::ParticleEmitter> fireParticle;
    float swayAmount = 0.02f, maxSwayAmount = 0.06f, swaySmoothValue = 4.f;
    platform::Vector3 initialSwayPosition{0.f};
    bool autoFire = false;  // not read
    int autoFireNum = 5;
    bool isAutoFireing = false;
    const platform::Template* item_bullet = nullptr;
    platform::Ref<platform::Transform> bulletSpawnPoint;  // not read
    float bulletForce = 400.f;                            // not read
    std::vector<platform::Ref<platform::Transform>> shotGunBulletPosList;
    float bulletSpawnPointMinRotation = -2.f, bulletSpawnPointMaxRotation = 2.f;
    platform::Ray ray;
    platform::RaycastHit hit;  // collider none when the last ray hit nothing
    int BulletNum = 0;
    platform::Ref<IEnemyBloodUI> lasthitc;
    platform::Ref<IEnemyState> lastestate;
    bool gunmoving = false;                                          // not read
    std::vector<platform::Ref<platform::Transform>> onRegionEnemys;  // not read
    platform::Ref<platform::Transform> redpoint;

    // Counters of the running battle for the run summary: fired trigger pulls and kills.
    static inline WeaponStats stats;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    void OnTargeted(const platform::RaycastHit& h);
    void OnDistargeted();
    platform::Routine AutoFire(int Count);
    platform::Routine ShotGunFire();
    void Reload();
    void PlayWeaponAudioSource(int num);
    void PlayWeaponFireAudio(int num);
    void SetSRCameraFOV();
    // Animation events: "PlayWeaponAudioSource(n)".
    bool OnAnimationEvent(const std::string& function) override;

    static bool GetGunMove();
    static bool GetGunShot();
    // The band along the bottom edge of the screen (and anything below it) where the resting
    // weapon lies: a finger dragged there lowers the weapon, and letting go there fires nothing.
    static constexpr float kLowerBand = 0.06f;  // of the screen's height
    static bool InLowerZone(platform::Vector2 pointer, int screenHeight);

    // The name of the sound PlayWeaponFireAudio(num) plays for weapon `weaponId`.
    static std::string WeaponSoundName(int weaponId, int num);

private:
    void FireOneBullet();
    void ClearHudTexts();
    bool InState(const char* state) const;
    float WeaponInfluence() const;
};

}  // namespace game
