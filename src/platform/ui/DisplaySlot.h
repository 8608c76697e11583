#pragma once
#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class GameObject;
class RenderTexture;
class Transform;

// A 3D display in a panel (weapon, trophy or animal previews): a stage far from the level with
// its own camera, which renders the stage's layer into a texture that the slot's raw image shows.
// Code puts the model under stage(). The stage and camera are made on first use and go with the slot.
class DisplaySlot : public Component {
public:
    Vector2 textureSize{256, 256};
    int layer = 8;  // what the camera sees: put the model on this layer
    Color background{0.15f, 0.12f, 0.22f, 1};
    Vector3 stagePosition{0, -500, 0};
    Vector3 cameraOffset{0, 0.6f, -4.5f};  // from the stage
    Vector3 lookAt{0, -0.3f, 0};           // from the stage
    float fieldOfView = 60;

    void Awake() override { Ensure(); }
    void OnDestroy() override;

    // Builds the stage and camera again from the fields above (after they were changed).
    void Apply();

    Transform* stage();
    const std::shared_ptr<RenderTexture>& texture();
    GameObject* cameraObject();

    // The box around what the drawn parts under `root` cover (procedural meshes by their shape,
    // loaded models by their rest-pose bounds), in root's own space; false when nothing draws.
    // Parts switched off below root (muzzle flashes and the like) are left out.
    static bool ModelBounds(const Transform& root, Vector3& lo, Vector3& hi);
    // Shifts root's children so the middle of their bounds sits on root's origin (the point the
    // display camera looks at and a stand turns about), and scales root evenly so the bounds, as
    // root's parent sees them (x across, y up), fit a box of `fit` units.
    static void CentreModel(Transform& root, Vector2 fit);

private:
    void Ensure();
    std::shared_ptr<RenderTexture> texture_;
    Ref<GameObject> stage_, camera_;
};

}  // namespace platform
