#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class ModelRenderer;
class Transform;
}  // namespace platform

namespace content {

// Keeps an animal's hit shapes on its model's bones: each shape's object (a child of the animal)
// is moved every frame to where the bone carries the shape's rest-pose segment in the pose the
// model is drawn in, so a shot lands where the player sees the neck, the head or the torso.
class BoneHitShapes : public platform::Component {
public:
    struct Shape {
        platform::Ref<platform::Transform> object;  // its collider stands upright along local y
        int joint = -1;                             // -1: the shape stays at its rest place
        platform::Vector3 from{0.f}, to{0.f};       // model space, rest pose (equal for a sphere)
    };
    std::vector<Shape> shapes;

    // Places every shape for the model's current pose (also called once when built).
    void Follow();
    void LateUpdate() override { Follow(); }

    // Where a rest-pose segment lands: the object's local position (the middle) and rotation
    // (local y along the segment).
    static void Place(platform::Transform& object, platform::Vector3 from, platform::Vector3 to);
};

}  // namespace content
