/*
 * Starts the bullet's spin and the camera's widening when the rig is enabled, then works out the
 * camera's place afresh late in each frame. The tweens from OnEnable change only the bullet's
 * rotation and the field of view, while LateUpdate owns the camera's position, so they do not
 * compete. Tween callbacks look their object up again through a Ref and do nothing once it is
 * gone. OnDisable kills the spin and the widening by their target, which is why they are
 * registered under the transform they belong to.
 */
#include "weapons/BulletCameraController.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace game {

using namespace platform;

namespace {
// Tweens a transform's local rotation to `to` (Euler degrees) along the angles themselves.
void RotateTo(Transform* t, Vector3 to, float duration) {
    if (!t) return;
    Ref<Transform> r(t);
    // The start value is zero, not the present rotation, so the caller resets the transform first;
    // otherwise it would jump on the first step.
    Tweens::To([] { return Vector3(0.f); },
               [r](Vector3 e) {
                   if (Transform* x = r.get()) x->SetLocalEulerAngles(e);
               },
               to, duration)
        ->SetEase(Ease::Linear)
        .SetTarget(t)
        .SetLink(t->gameObject());
}
}  // namespace

void BulletCameraController::OnEnable() {
    if (ParticleEmitter* p = pas.get()) p->Play();
    Transform* b = bulletObj.get();
    Transform* c = CameraClone.get();
    if (b) {
        b->SetLocalPosition(Vec3::zero);
        b->SetLocalRotation(Quaternion(1, 0, 0, 0));
    }
    if (c) {
        c->SetLocalEulerAngles({0.f, kCameraYaw, 0.f});
        c->SetLocalPosition({kCameraBeside, 0.f, -kCameraBehind});
    }
    // In bullet time, at a scale of 0.01, these 0.02 seconds last about 2 seconds on the clock.
    RotateTo(b, {0.f, 0.f, 100.f}, 0.02f);
    // The camera stays upright: only the bullet spins.
    if (c) {
        if (Camera* cam = c->gameObject()->GetComponent<Camera>()) {
            // Reset before the tween, because its getter reads the current value: a rig shown
            // again would otherwise begin at 80 and not widen.
            cam->fieldOfView = 60.f;
            Ref<Camera> rc(cam);
            Tweens::To([rc] { return rc ? rc->fieldOfView : 60.f; },
                       [rc](float v) {
                           if (Camera* k = rc.get()) k->fieldOfView = v;
                       },
                       80.f, 0.01f)
                ->SetEase(Ease::Linear)
                .SetTarget(c)
                .SetLink(c->gameObject());
        }
    }
}

void BulletCameraController::LateUpdate() {
    Transform* c = CameraClone.get();
    if (!c) return;
    // Back to full distance first. The last frame may have pulled the camera in, and the ray must
    // reach to where it belongs, not to where it was pushed.
    c->SetLocalPosition({kCameraBeside, 0.f, -kCameraBehind});
    // Upright whatever the bullet's path does to the rig: the same direction, no roll.
    const Vector3 fwd = c->forward();
    // A view that is almost vertical has no usable heading against the up vector, so the rotation
    // is then left as it is.
    if (glm::length(Vector3(fwd.x, 0.f, fwd.z)) > 1e-3f) c->SetRotation(LookRotation(fwd, Vec3::up));
    // From the bullet itself (the rig's parent), to where the camera would be.
    const Transform* bullet = transform().parent();
    const Vector3 from = bullet ? bullet->position() : transform().position();
    const Vector3 want = c->position();
    const Vector3 d = want - from;
    const float len = glm::length(d);
    if (len < 1e-4f) return;
    Physics::SyncTransforms();
    RaycastHit hit;
    // A hit 3 units away leaves the camera 2.75 from the bullet; a hit nearer than 0.25 puts it on
    // the bullet, never behind it.
    if (Physics::Raycast(from, d / len, hit, len)) {
        // Just on the bullet's side of what is in the way.
        const float keep = std::max(0.f, hit.distance - 0.25f);
        c->SetPosition(from + d / len * keep);
    }
}

void BulletCameraController::OnDisable() {
    if (ParticleEmitter* p = pas.get()) p->Stop();
    if (bulletObj) Tweens::Kill(bulletObj.get());
    if (CameraClone) Tweens::Kill(CameraClone.get());
}

void BulletCameraController::Move() {
    // Swings the rig from side to side for as long as it lives.
    Ref<Transform> self(&transform());
    // The function holds itself only weakly, as a strong pointer would keep it alive for good.
    // moveLoop_ is the owner: once that is released, the lock after the second leg fails and the
    // swing ends.
    auto swing = std::make_shared<std::function<void()>>();
    *swing = [self, w = std::weak_ptr<std::function<void()>>(swing)] {
        Transform* t = self.get();
        if (!t) return;
        Tweens::To([self] { return self ? self->localPosition().x : 0.f; },
                   [self](float x) {
                       if (Transform* k = self.get())
                           k->SetLocalPosition({x, k->localPosition().y, k->localPosition().z});
                   },
                   -1.f, 0.02f)
            ->SetTarget(t)
            .SetLink(t->gameObject())
            .OnComplete([self, w] {
                Transform* k = self.get();
                if (!k) return;
                Tweens::To([self] { return self ? self->localPosition().x : 0.f; },
                           [self](float x) {
                               if (Transform* q = self.get())
                                   q->SetLocalPosition({x, q->localPosition().y, q->localPosition().z});
                           },
                           1.f, 0.02f)
                    ->SetTarget(k)
                    .SetLink(k->gameObject())
                    .OnComplete([w] {
                        if (auto f = w.lock()) (*f)();
                    });
            });
    };
    (*swing)();
    moveLoop_ = swing;
}

}  // namespace game
