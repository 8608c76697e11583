#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Animator;
class Transform;
}  // namespace platform

namespace content {

// Drives a procedural animal model from its animator: leg swing for the walk and run cycles, a
// lunge for the attack, a flinch for the hit, a fall for death; wing beats for birds.
class AnimalPose : public platform::Component {
public:
    bool bird = false;
    float size = 1.f;  // body length, scales the lunge and the fall
    platform::Ref<platform::Transform> model;
    platform::Ref<platform::Transform> legs[4];
    platform::Ref<platform::Transform> headPivot, tailPivot;
    platform::Ref<platform::Transform> wings[2];

    void LateUpdate() override;

    // The pose for a state name and normalised time (tests read it without an animator).
    void Apply(const std::string& state, float t, float weight = 1.f);
};

}  // namespace content
