#include "platform/render/ModelRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/model/Model.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {

// Seconds into a clip for a state's normalised time: looping states wrap, others hold the end.
float ClipTime(const Model& m, const std::string& clip, float normalized, bool loop) {
    const ModelClip* c = m.FindClip(clip);
    if (!c) return 0.f;
    const float t = loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.f, 1.f);
    return t * c->duration;
}

}  // namespace

bool ModelRenderer::isVisible() const { return model && isActiveAndEnabled(); }

void ModelRenderer::FollowAnimator() {
    // Its own object's animator, else the nearest up the tree (a weapon's moving parts follow the
    // weapon's state machine, which sits on the weapon's holder).
    Animator* an = GetComponent<Animator>();
    if (!an) an = gameObject()->GetComponentInParent<Animator>();
    if (!an || !an->controller() || an->layerCount() == 0) return;
    const AnimatorStateInfo cur = an->GetCurrentAnimatorStateInfo(0);
    if (!cur.valid) return;
    playback.clip = cur.clip;
    playback.time = ClipTime(*model, cur.clip, cur.normalizedTime, cur.loop);
    playback.nextClip.clear();
    playback.blend = 0.f;
    if (an->IsInTransition(0)) {
        const AnimatorStateInfo next = an->GetNextAnimatorStateInfo(0);
        const AnimatorTransitionInfo tr = an->GetAnimatorTransitionInfo(0);
        if (next.valid) {
            playback.nextClip = next.clip;
            playback.nextTime = ClipTime(*model, next.clip, next.normalizedTime, next.loop);
            playback.blend = std::clamp(tr.normalizedTime, 0.f, 1.f);
        }
    }
}

const std::vector<Matrix4x4>& ModelRenderer::Palette() {
    palette_.clear();
    if (!model || model->joints.empty()) return palette_;
    if (followAnimator) FollowAnimator();
    model->Sample(model->FindClip(playback.clip), playback.time, poseA_);
    if (!playback.nextClip.empty() && playback.blend > 0.f) {
        model->Sample(model->FindClip(playback.nextClip), playback.nextTime, poseB_);
        BlendPoses(poseA_, poseB_, playback.blend);
    }
    model->Palette(poseA_, palette_);
    return palette_;
}

}  // namespace platform
