#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Registered.h"
#include "platform/scene/Component.h"

namespace platform {

class Model;
struct JointPose;

// What a model plays: a clip at a time, cross-faded into another by `blend` (0 = only `clip`).
struct ModelPlayback {
    std::string clip;
    float time = 0.f;  // seconds into the clip
    std::string nextClip;
    float nextTime = 0.f;
    float blend = 0.f;
};

// Draws a loaded model (static or skinned) at its object's transform, tinted by the material's
// colour. A skinned model follows the Animator on the same object (or, without one, the nearest
// up the tree): the state's clip by name at its normalised time, cross-faded into the next state's
// during a transition. Renderers sharing a model are drawn in one instanced call; the skinning
// runs on the GPU.
class ModelRenderer : public Component, public Registered<ModelRenderer> {
public:
    std::shared_ptr<const Model> model;
    Material material;
    bool castShadows = true;
    bool followAnimator = true;  // off: `playback` is set by hand (line-ups, tests)
    ModelPlayback playback;

    bool isVisible() const;
    // Reads the animator (when followed) into `playback` and returns the skinning matrices of the
    // pose; empty for a static model.
    const std::vector<Matrix4x4>& Palette();

private:
    void FollowAnimator();
    std::vector<Matrix4x4> palette_;
    std::vector<JointPose> poseA_, poseB_;
};

}  // namespace platform
