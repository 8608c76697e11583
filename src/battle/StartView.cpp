#include "battle/StartView.h"

#include <algorithm>
#include <cmath>

#include "animals/GroundAniBase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "weapons/CameraControl.h"

namespace game {

using namespace platform;

namespace {

// Where the eye looks at an animal: the middle of its body.
Vector3 BodyOf(Transform& animal) {
    const Collider* c = animal.gameObject()->GetComponent<Collider>();
    return animal.TransformPoint(c ? c->center : Vector3(0.f, 0.5f, 0.f));
}

struct Bearing {
    float yaw = 0.f;    // degrees right of the stand's forward
    float pitch = 0.f;  // degrees below the horizon (the arms' sense)
    float distance = 0.f;
};

// Whether the line from the eye to `at` first meets the animal itself (no tree or hill between).
bool InSight(const Vector3& eye, const Vector3& at, const Transform& animal) {
    const Vector3 d = at - eye;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len <= 0.f) return false;
    RaycastHit hit;
    if (!Physics::Raycast(eye, d / len, hit, len + 2.f) || !hit.collider) return false;
    for (const Transform* t = &hit.collider->transform(); t; t = t->parent())
        if (t == &animal) return true;
    return false;
}

}  // namespace

void FaceTheHunt(CameraControl& control, const std::vector<Transform*>& animals) {
    Transform* arms = control.arms ? &control.arms->transform() : nullptr;
    if (!arms) return;
    Transform& root = control.transform();
    const Transform* stand = root.parent();
    const Vector3 eye = arms->position();
    auto bearing = [&](const Vector3& at) {
        Vector3 d = at - eye;
        if (stand) d = stand->InverseTransformDirection(d);
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        return Bearing{std::atan2(d.x, d.z) * Mathf::Rad2Deg, std::atan2(-d.y, flat) * Mathf::Rad2Deg,
                       std::sqrt(flat * flat + d.y * d.y)};
    };

    // How far aside, above or below an animal may stand and still come into the picture, above
    // the resting weapon, with the view at its limits.
    float halfWidth = 20.f, halfHeight = 20.f;
    if (Transform* t = arms->Find("GunCamera"))
        if (Camera* cam = t->gameObject()->GetComponent<Camera>()) {
            halfHeight = cam->fieldOfView * 0.5f;
            const float half = halfHeight * Mathf::Deg2Rad;
            halfWidth = std::atan(std::tan(half) * std::max(0.1f, cam->aspect())) * Mathf::Rad2Deg;
        }
    auto reachable = [&](const Bearing& b) {
        return b.yaw >= control.minYValue - 0.8f * halfWidth &&
               b.yaw <= control.maxYValue + 0.8f * halfWidth &&
               b.pitch >= control.minXValue - 0.8f * halfHeight &&
               b.pitch <= control.maxXValue + 0.3f * halfHeight;
    };

    // Ground animals first: a bird crosses the sky and is gone.
    std::vector<Transform*> herd;
    for (Transform* a : animals)
        if (a && a->gameObject()->GetComponent<GroundAniBase>()) herd.push_back(a);
    if (herd.empty())
        for (Transform* a : animals)
            if (a) herd.push_back(a);
    if (herd.empty()) return;

    // Whether the view can turn to look straight at it: the first press then raises the scope
    // onto the animal instead of onto the grass beside it.
    auto centred = [&](const Bearing& b) {
        return b.yaw >= control.minYValue && b.yaw <= control.maxYValue && b.pitch >= control.minXValue &&
               b.pitch <= control.maxXValue;
    };

    // The nearest animal the view can bring into the picture: one in plain sight before one behind
    // a tree or a hill, one it can look straight at before one only at the picture's edge.
    const Bearing* best = nullptr;
    int bestRank = -1;
    std::vector<Bearing> seen;
    seen.reserve(herd.size());
    for (Transform* a : herd) seen.push_back(bearing(BodyOf(*a)));
    for (size_t i = 0; i < herd.size(); ++i) {
        const Bearing& b = seen[i];
        if (!reachable(b)) continue;
        const int rank = (InSight(eye, BodyOf(*herd[i]), *herd[i]) ? 2 : 0) + (centred(b) ? 1 : 0);
        if (!best || rank > bestRank || (rank == bestRank && b.distance < best->distance)) {
            best = &b;
            bestRank = rank;
        }
    }

    Bearing target;
    if (best) {
        target = *best;
    } else {
        Vector3 centre(0.f);
        for (Transform* a : herd) centre += BodyOf(*a);
        target = bearing(centre / static_cast<float>(herd.size()));
    }
    const float yaw = std::clamp(target.yaw, control.minYValue, control.maxYValue);
    const float pitch = std::clamp(target.pitch, control.minXValue, control.maxXValue);
    root.SetLocalEulerAngles({0.f, yaw, 0.f});
    arms->SetLocalEulerAngles({pitch, 0.f, 0.f});
}

}  // namespace game
