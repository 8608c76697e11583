/*
 * Moves a tree through its sway, fall and sinking by means of flags. Wobble arms the sway, which
 * FixedUpdate runs; Die picks a fall axis, about which Update turns the tree until Fallen adds the
 * stump and DesTree starts the sinking. Once a fall or the sinking has begun, Wobble and Die do
 * nothing.
 */
#include "weapons/Treespr.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace game {

using namespace platform;

void Treespr::Wobble() {
    if (flag || flag1 || flag2) return;  // a falling or sinking tree no longer sways
    // Both directions get the same times, so the tree turns back by as many steps as it turned
    // out.
    lefttime = lefttime1 = righttime = righttime1 = 0.2f;
    flag3 = true;
    flag4 = false;
}

void Treespr::FixedUpdate() {
    const float step = Time::fixedDeltaTime();
    if (flag3) {
        transform().Rotate({0.f, 0.f, 1.f});
        lefttime -= step;
        if (lefttime <= 0.f) {
            flag3 = false;
            flag4 = true;
            lefttime = lefttime1 = lefttime1 - 0.1f;
        }
    } else if (flag4) {
        transform().Rotate({0.f, 0.f, -1.f});
        righttime -= step;
        if (righttime <= 0.f) {
            flag4 = false;
            righttime = righttime1 = righttime1 - 0.1f;
            flag3 = righttime1 > 0.f;  // 0.2 s each way, then 0.1 s, then still
        }
    }
}

void Treespr::Die() {
    if (flag || flag1 || flag2) return;
    flag3 = flag4 = false;
    if (transform().rotation().x < 0.f)
        flag1 = true;
    else
        flag = true;
    fallFrames_ = 0;
}

void Treespr::Update() {
    if (flag1) {
        transform().Rotate({1.f, 0.f, 0.f});
        // A whole turn at most: the quaternion's x changes sign well within it.
        if (transform().rotation().x > 0.f || ++fallFrames_ >= 360) Fallen();
    } else if (flag) {
        transform().Rotate({0.f, 0.f, 1.f});
        const float z = transform().localEulerAngles().z;
        // The upper bound keeps a slight backward lean, read as 359 say, from counting as fallen.
        if ((z >= 90.f && z < 180.f) || ++fallFrames_ >= 360) Fallen();
    } else if (flag2) {
        transform().Translate({0.f, -0.01f, 0.f});
        if (transform().position().y <= sinkFrom_ - kSinkDepth) Destroy(gameObject());
    }
}

void Treespr::Fallen() {
    // Update tests these two before flag2, so they must be off for the sinking to run.
    flag = flag1 = false;
    if (!Resources::Instantiate("Tree/jida-shu", &transform()))
        Log::Warning("Treespr: no stump template 'Tree/jida-shu'");
    DesTree();
}

void Treespr::DesTree() {
    // A second call must not move sinkFrom_, the height the sinking is measured from.
    if (flag2) return;
    flag2 = true;
    sinkFrom_ = transform().position().y;
}

}  // namespace game
