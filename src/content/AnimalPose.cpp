/*
 * Computes an animal's pose from formulas instead of animation clips. Each LateUpdate reads the
 * animator's state name and normalised time and hands them to Apply, which turns them into a few
 * angles and offsets and writes them to the model and its limb pivots. The pose is rebuilt from
 * zero on each call, so nothing accumulates between frames.
 */
#include "content/AnimalPose.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

namespace {
constexpr float kTau = 6.2831853f;
}

void AnimalPose::LateUpdate() {
    Animator* an = GetComponent<Animator>();
    if (!an) return;
    if (an->IsInTransition(0)) {
        // Blend by switching half way: the cycles are short and the eye does not notice.
        const auto tr = an->GetAnimatorTransitionInfo(0);
        // Name and time are taken from the same state, since each state has its own clock.
        const auto s =
            tr.normalizedTime < 0.5f ? an->GetCurrentAnimatorStateInfo(0) : an->GetNextAnimatorStateInfo(0);
        Apply(s.name, s.normalizedTime);
        return;
    }
    const auto s = an->GetCurrentAnimatorStateInfo(0);
    Apply(s.name, s.normalizedTime);
}

// An unknown state name leaves body, head, legs and wings at rest, with only the tail moving.
// Weight scales the whole pose, 0 being the rest pose.
void AnimalPose::Apply(const std::string& state, float t, float weight) {
    Transform* m = model.get();
    if (!m) return;
    // Looping states use cycle, one-shot states use once: t 2.25 gives cycle 0.25 but once 1.
    const float cycle = t - std::floor(t);
    const float once = std::clamp(t, 0.f, 1.f);
    Vector3 offset(0.f);
    Vector3 euler(0.f);
    float swing = 0.f, headPitch = 0.f, wingAngle = 0.f;
    if (bird) {
        if (state == "fly") {
            wingAngle = 35.f * std::sin(kTau * cycle);
        } else if (state == "hited") {
            wingAngle = 60.f;
            euler.x = -20.f * std::sin(Mathf::PI * once);
        } else if (state == "fall") {
            wingAngle = -70.f;
            euler.z = 360.f * cycle;  // tumbling down
        } else if (state == "grounddeath") {
            wingAngle = -10.f;
            euler.z = 90.f;
        }
    } else if (state == "walk") {
        swing = 25.f * std::sin(kTau * cycle);
        headPitch = 4.f * std::sin(2.f * kTau * cycle);
    } else if (state == "run") {
        swing = 45.f * std::sin(kTau * cycle);
        // The absolute value gives two hops per cycle and keeps the body from dipping below its
        // base height.
        offset.y = 0.05f * size * std::fabs(std::sin(kTau * cycle));
        euler.x = 6.f * std::sin(kTau * cycle);
    } else if (state == "idel") {
        headPitch = 18.f * std::max(0.f, std::sin(kTau * cycle));  // grazing nod
    } else if (state == "attack") {
        // Rises from 0 to 1 at the halfway point and returns to 0, so the animal ends where it
        // began. Past t 1 it stays there.
        const float lunge = std::sin(Mathf::PI * once);
        offset.z = 0.45f * size * lunge;
        euler.x = 10.f * lunge;
        headPitch = 25.f * lunge;
        swing = 30.f * lunge;
    } else if (state == "attacked") {
        const float flinch = std::sin(Mathf::PI * once);
        euler.x = -14.f * flinch;
        offset.z = -0.12f * size * flinch;
    } else if (state == "die") {
        // The fall is complete at t 0.625, because 0.625 * 1.6 is 1; the min then holds the body
        // on its side.
        const float fall = std::min(1.f, t * 1.6f);
        euler.z = 88.f * fall;
        offset.y = -0.15f * size * fall;
        swing = 10.f * fall;
    }
    m->SetLocalPosition(offset * weight);
    m->SetLocalEulerAngles(euler * weight);
    for (int i = 0; i < 4; ++i) {
        Transform* leg = legs[i].get();
        // Limb pivots are optional; a model without one simply skips that part.
        if (!leg) continue;
        // Diagonal pairs move together (front left with back right).
        const float sign = (i == 0 || i == 3) ? 1.f : -1.f;
        leg->SetLocalEulerAngles(Vector3(sign * swing * weight, 0.f, 0.f));
    }
    if (Transform* h = headPivot.get()) h->SetLocalEulerAngles(Vector3(headPitch * weight, 0.f, 0.f));
    // The tail sways 15 degrees to each side in every state, driven by cycle alone.
    if (Transform* tl = tailPivot.get())
        tl->SetLocalEulerAngles(Vector3(0.f, 15.f * std::sin(kTau * cycle) * weight, 0.f));
    // Opposite signs mirror the two wings, so they rise and fall together.
    for (int i = 0; i < 2; ++i)
        if (Transform* w = wings[i].get())
            w->SetLocalEulerAngles(Vector3(0.f, 0.f, (i == 0 ? 1.f : -1.f) * wingAngle * weight));
}

}  // namespace content
