#pragma once
#include "platform/scene/Component.h"

namespace game {

// A shootable tree: sways when hit, or falls, leaves a stump and sinks out of sight.
class Treespr : public platform::Component {
public:
    bool flag = false;                  // falling about its z axis
    bool flag1 = false;                 // falling about its x axis
    bool flag2 = false;                 // sinking
    bool flag3 = false, flag4 = false;  // the two halves of a sway
    float lefttime = 0.2f, lefttime1 = 0.2f, righttime = 0.2f, righttime1 = 0.2f;

    // How far a fallen tree sinks before it is removed.
    static constexpr float kSinkDepth = 4.f;

    void Wobble();
    void Die();
    void DesTree();

    void FixedUpdate() override;
    void Update() override;

private:
    void Fallen();
    float sinkFrom_ = 0.f;
    int fallFrames_ = 0;
};

}  // namespace game
