/*
 * Moves each hit shape by carrying both ends of its rest-pose segment through its joint's palette
 * matrix, then deriving a local position and rotation from the two results.
 */
#include "content/BoneHitShapes.h"

#include <cmath>

#include "platform/model/Model.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

void BoneHitShapes::Place(Transform& object, Vector3 from, Vector3 to) {
    object.SetLocalPosition((from + to) * 0.5f);
    const Vector3 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Equal ends, as for a sphere, give no direction: dividing by zero length would yield NaN, so
    // the rotation becomes identity.
    object.SetLocalRotation(len > 1e-5f ? Quaternion(Vec3::up, d / len) : Quaternion(1.f, 0.f, 0.f, 0.f));
}

void BoneHitShapes::Follow() {
    auto* renderer = GetComponent<ModelRenderer>();
    const std::vector<Matrix4x4>* palette = nullptr;
    if (renderer && renderer->model && !renderer->model->joints.empty()) palette = &renderer->Palette();
    for (const Shape& s : shapes) {
        Transform* t = s.object.get();
        if (!t) continue;
        // The joint is range-checked before it indexes the palette; -1 keeps the rest place.
        if (!palette || s.joint < 0 || s.joint >= static_cast<int>(palette->size())) {
            Place(*t, s.from, s.to);
            continue;
        }
        const Matrix4x4& m = (*palette)[static_cast<size_t>(s.joint)];
        // With w = 1 the matrix's translation applies to both points.
        Place(*t, Vector3(m * Vector4(s.from, 1.f)), Vector3(m * Vector4(s.to, 1.f)));
    }
}

}  // namespace content
