#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "weapons/IReset.h"

namespace platform {
class AudioClip;
class Camera;
class Collider;
struct Template;
}  // namespace platform

namespace game {

// A pooled bullet. Told the target point and the collider the aiming ray hit, it resolves the
// shot by what that collider is: trees sway or fall, ground and rock show a hit effect, animals
// take damage (double on the head), and every impact startles the animals around it. A sniper
// rifle's hit on an animal first flies in bullet time. The bullet never moves by physics.
//
// A hit is resolved exactly once: a sniper hit when its flight lands, any other hit at once
// (its flight is only shown). A reused bullet starts like a fresh one: the same lifetime, its
// one slow-motion rig, no tween or trail left over.
class BulletScript : public platform::Component, public IReset {
public:
    float destroyAfter = 1.f;
    bool destroyOnImpact = false;                      // not read
    float minDestroyTime = 0.f, maxDestroyTime = 0.f;  // not read
    platform::RoutineHandle DestroyAfterCoruntine;
    int Power = 0;
    int mscore = 0;
    int layer = ~0;  // not read
    bool ShowSlowCamera = false;
    const platform::Template* SlowCamera = nullptr;  // the slow-motion rig the bullet carries
    platform::Ref<platform::Transform> CameraClone;  // this bullet's one copy of it
    platform::Ref<platform::Transform> bulletObj;
    std::vector<int> cmsCullingMasks;
    std::vector<platform::Ref<platform::Camera>> cms;
    platform::Vector3 targetpos{0.f};
    float maxDelta = 150.f;  // not read
    std::shared_ptr<platform::AudioClip> normalshot, groundshot, bulletfly, treefalldown, treewobble;
    platform::Ref<platform::GameObject> hitfx;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ResetStatus() override {}

    void Active(const platform::Vector3& pos, platform::Collider* collider, bool sr, float influenceLength,
                platform::Transform* guntrans);
    void HitedEffect(platform::Collider* collider, float influenceLength);
    void Influence(platform::Transform* hitedTrans, float influenceLength, const platform::Vector3& pos);
    void BulletTime();
    void Close();

    // Lifetime of the running shot (four times the template's for a bullet with its own rig).
    float lifetime() const { return lifetime_; }
    // Every bullet the pool holds (for the black-fade load's stop).
    static void CloseAll();

private:
    void ApplyHit(platform::Collider* collider, float influenceLength);
    void Fly(const platform::Vector3& pos, platform::Transform* guntrans, bool resolveOnLanding,
             platform::Collider* collider, float influenceLength);
    void ShowRig(bool on);
    void SwitchOff();
    void PlayOnContainer(const std::shared_ptr<platform::AudioClip>& clip);
    void StopContainer();
    platform::Routine DestroyAfterCR(float seconds);
    platform::Routine FlightCR(platform::Vector3 localFrom, platform::Vector3 localTo, float seconds,
                               bool resolveOnLanding, platform::Ref<platform::Collider> target,
                               float influenceLength);
    platform::RoutineHandle flightCR_;

    float templateDestroyAfter_ = 1.f;
    float lifetime_ = 1.f;
    bool awoken_ = false;
};

}  // namespace game
