/*
 * Builds a small 3D stage with its own camera and shows the camera's texture in a raw image on the
 * slot's object. Ensure does the building and returns early once stage_ is set, so the accessors
 * can call it freely. Apply clears that state and builds again from the current fields. The two
 * static helpers work on a model's root: ModelBounds measures it, and CentreModel uses the result
 * to shift the children and then scale the root.
 */
#include "platform/ui/DisplaySlot.h"

#include <algorithm>
#include <cmath>

#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RawImage.h"

namespace platform {

void DisplaySlot::Ensure() {
    if (stage_) return;
    // Rounded first, then clamped: 5 becomes 16, 256.4 becomes 256 and 5000 becomes 2048.
    int w = std::clamp(static_cast<int>(std::lround(textureSize.x)), 16, 2048);
    int h = std::clamp(static_cast<int>(std::lround(textureSize.y)), 16, 2048);
    texture_ = std::make_shared<RenderTexture>(w, h, gameObject()->name + " display");
    // In the slot's own scene, so the stage lives exactly as long as the panel does.
    Scene* scene = gameObject()->scene();
    GameObject* stage = scene ? GameObject::CreateIn(*scene, gameObject()->name + " Stage")
                              : GameObject::Create(gameObject()->name + " Stage");
    stage->transform().SetPosition(stagePosition);
    stage_ = stage;
    // A child of the stage, so Apply and OnDestroy only have to destroy the stage.
    GameObject* camGo = GameObject::Create("Display Camera", &stage->transform());
    camGo->transform().SetPosition(stagePosition + cameraOffset);
    // Needs the position set above, since the direction is taken from there. With the defaults the
    // camera stands at (0, -499.4, -4.5) and looks at (0, -500.3, 0).
    camGo->transform().LookAt(stagePosition + lookAt);
    auto* cam = camGo->AddComponent<Camera>();
    // Layer 8 gives the mask 256. The clamp keeps the shift within the bits of an int, as a
    // negative or larger shift is undefined.
    cam->cullingMask = 1 << std::clamp(layer, 0, 31);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    cam->fieldOfView = fieldOfView;
    cam->depth = -1;
    cam->targetTexture = texture_;
    camera_ = camGo;
    RawImage* raw = GetComponent<RawImage>();
    if (!raw) raw = gameObject()->AddComponent<RawImage>();
    // The image is given only the id, so it must be set again whenever a new texture is made,
    // while texture_ holds the texture itself.
    raw->texture = texture_->id();
}

void DisplaySlot::Apply() {
    // Removed at once, so the old stage is gone before a new one is built in the same place.
    // Models under it go too, so callers must fetch stage() again and refill it.
    if (GameObject* s = stage_.get()) DestroyImmediate(s);
    stage_ = nullptr;
    camera_ = nullptr;
    texture_.reset();
    Ensure();
}

void DisplaySlot::OnDestroy() {
    // The stage is created without a parent, so destroying the slot's object would not take it
    // along.
    if (GameObject* s = stage_.get()) Destroy(s);
}

Transform* DisplaySlot::stage() {
    Ensure();
    return stage_ ? &stage_->transform() : nullptr;
}

const std::shared_ptr<RenderTexture>& DisplaySlot::texture() {
    Ensure();
    return texture_;
}

namespace {
// True when the part and every object between it and root are switched on.
bool ShownUnder(const Transform& root, const Component& part) {
    // The walk stops short of root, so a model can be measured while its root is switched off.
    for (const Transform* t = &part.transform(); t && t != &root; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return part.enabled();
}

// The extents of a procedural shape around its centre (see MeshDesc).
Vector3 ShapeSize(const MeshDesc& d) {
    switch (d.kind) {
        case MeshKind::Sphere:
            return Vector3(d.size.x);
        case MeshKind::Capsule:
        case MeshKind::Cylinder:
        case MeshKind::Cone:
            return {d.size.x, d.size.y, d.size.x};
        case MeshKind::Quad:
            return {d.size.x, d.size.y, 0};
        default:
            // Other kinds get a cube around their bounding sphere, which may be looser than the
            // shape: radius 0.5 gives a cube of side 1.
            return Vector3(2 * d.BoundingRadius());
    }
}
}  // namespace

bool DisplaySlot::ModelBounds(const Transform& root, Vector3& lo, Vector3& hi) {
    // An inside-out box: the first corner replaces both ends, and if no part is added lo.x stays
    // above hi.x, which the return value reports as false.
    lo = Vector3(1e30f);
    hi = Vector3(-1e30f);
    // Each part's own box, corner by corner into root's space.
    auto add = [&](const Transform& part, Vector3 min, Vector3 max) {
        // Bits 0, 1 and 2 of i pick max or min for x, y and z, so i = 5 is (max.x, min.y, max.z).
        // All eight are needed because a turned part can have its extreme at any corner.
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
            const Vector3 p = root.InverseTransformPoint(part.TransformPoint(corner));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    };
    // Inactive objects are asked for as well, so that ShownUnder decides and a switched-off root
    // does not hide its parts.
    for (MeshRenderer* m : root.gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!ShownUnder(root, *m) || m->mesh.kind == MeshKind::Terrain) continue;
        const Vector3 half = ShapeSize(m->mesh) * 0.5f;
        add(m->transform(), -half, half);
    }
    for (ModelRenderer* m : root.gameObject()->GetComponentsInChildren<ModelRenderer>(true))
        if (m->model && ShownUnder(root, *m)) add(m->transform(), m->model->boundsMin, m->model->boundsMax);
    return lo.x <= hi.x;
}

void DisplaySlot::CentreModel(Transform& root, Vector2 fit) {
    Vector3 lo, hi;
    if (!ModelBounds(root, lo, hi)) return;
    const Vector3 centre = (lo + hi) * 0.5f;
    // The bounds are in root's own units, so the shift is too; root's rotation carries it.
    for (int i = 0; i < root.childCount(); ++i) {
        Transform* c = root.GetChild(i);
        c->SetLocalPosition(c->localPosition() - centre);
    }
    // Across and up as the parent sees the model, turned as root turns it.
    Vector2 size(1e-3f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Vector3 p = root.localRotation() * (corner - centre);
        size = glm::max(size, 2.f * Vector2(std::fabs(p.x), std::fabs(p.y)));
    }
    // The scale is replaced, not multiplied, and the bounds leave out root's old scale, so a
    // second call gives the same result. An unturned 2 by 4 model in a fit of 3 by 3 gets min(1.5,
    // 0.75) = 0.75. The small starting size avoids dividing by zero.
    root.SetLocalScale(Vector3(std::min(fit.x / size.x, fit.y / size.y)));
}

GameObject* DisplaySlot::cameraObject() {
    Ensure();
    return camera_.get();
}

}  // namespace platform
