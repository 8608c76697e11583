#include "content/WeaponPose.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace content {

using namespace platform;

namespace {
float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}
}  // namespace

void WeaponPose::SetUp(int weaponType) {
    type_ = weaponType;
    // Distances keep the sight beyond a camera's usual near plane; the portrait view is narrow,
    // so the resting weapon sits close to the middle and low.
    switch (weaponType) {
        case 0:  // pistol: held out at arm's length
            rest_ = {0.05f, -0.06f, 0.42f};
            aim_ = {0, 0, 0.50f};
            restEuler_ = {-2, -10, 0};
            kick_ = 0.03f, kickPitch_ = 12;
            break;
        case 1:  // shotgun: shouldered, a hard kick
            rest_ = {0.065f, -0.07f, 0.46f};
            aim_ = {0, 0, 0.55f};
            restEuler_ = {-2, -10, 0};
            kick_ = 0.07f, kickPitch_ = 9;
            break;
        case 2:                              // SMG
            rest_ = {0.07f, -0.02f, 0.55f};  // high enough that the magazine shows
            aim_ = {0, 0, 0.52f};
            restEuler_ = {-3, -14, 0};
            kick_ = 0.025f, kickPitch_ = 3;
            break;
        default:  // sniper rifle: the scope's eyepiece towards the eye
            rest_ = {0.065f, -0.075f, 0.42f};
            aim_ = {0, 0, 0.36f};
            restEuler_ = {-2, -10, 0};
            kick_ = 0.06f, kickPitch_ = 7;
            break;
    }
    transform().SetLocalPosition(eye_ + rest_);
    transform().SetLocalEulerAngles(restEuler_);
}

void WeaponPose::FindEye() {
    looked_ = true;
    Transform* parent = transform().parent();
    if (!parent) return;
    // The scope camera nearest up the tree (it hangs on the arms beside the weapon's holder),
    // with the other cameras there that show the weapon.
    Camera* cam = nullptr;
    cameras_.clear();
    for (Transform* p = parent; p && !cam; p = p->parent())
        for (Camera* c : p->gameObject()->GetComponentsInChildren<Camera>(true))
            if (!c->transform().IsChildOf(&transform())) {
                if (!cam) cam = c;
                cameras_.emplace_back(c);
            }
    if (cam) {
        // Its resting place: the camera slides along its own axis (in at the start, out on a
        // defeat); the weapon stays where the eye rests.
        Vector3 rest = cam->transform().localPosition();
        rest.z = 0;
        Transform* cp = cam->transform().parent();
        Vector3 world = cp ? cp->TransformPoint(rest) : rest;
        eye_ = parent->InverseTransformPoint(world);
    }
    if (Animator* a = gameObject()->GetComponentInParent<Animator>()) animator_.Reset(a);
}

void WeaponPose::Start() { FindEye(); }

float WeaponPose::RestViewScale(float aspect) {
    if (!std::isfinite(aspect) || aspect <= 0) return 1.0f;
    return Mathf::Clamp(0.62f + 0.06f * aspect, 0.6f, 0.8f);
}

void WeaponPose::LateUpdate() {
    if (!looked_) FindEye();
    float raise = 0, kick = 0, reload = 0;
    if (Animator* a = animator_.get(); a && a->layerCount() > 0) {
        AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
        float t = Mathf::Clamp01(s.normalizedTime);
        if (s.IsName("Aim")) {
            raise = t;
        } else if (s.IsName("AimShoot")) {
            raise = 1;
            kick = std::pow(1 - t, 3.0f);
        } else if (s.IsName("Back")) {
            raise = 1 - t;
        } else if (s.IsName("Reload") || s.IsName("Reload 0")) {
            reload = std::sin(t * Mathf::PI);
        }
    }
    // Raising follows the animation; lowering eases out over a moment instead of snapping when
    // a state ends (a shot's recoil ends in the resting state).
    if (raise < raise_) raise = std::max(raise, raise_ - Time::deltaTime() / 0.15f);
    raise_ = raise;
    float k = Smooth(raise);
    Vector3 pos = Lerp(rest_, aim_, k);
    Vector3 euler = restEuler_ * (1 - k);
    pos.z -= kick_ * kick;
    euler.x -= kickPitch_ * kick;
    // A reload tips the weapon down and rolls it to show the action.
    pos.y -= 0.07f * reload;
    pos.x -= 0.02f * reload;
    euler.x += 25.0f * reload;
    euler.z += 30.0f * reload;
    transform().SetLocalPosition(eye_ + pos);
    transform().SetLocalRotation(Euler(euler));
    // Only the picture shrinks: where the weapon and its sight stand is the same.
    for (const Ref<Camera>& r : cameras_)
        if (Camera* c = r.get()) c->overlayScale = Mathf::Lerp(RestViewScale(c->aspect()), 1.0f, k);
}

}  // namespace content
