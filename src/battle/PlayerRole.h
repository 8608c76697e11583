#pragma once
#include <string>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

// The player's can-throwing arm on the weapon object: ThrowCan starts the "throw" animation,
// whose clip lets the can go at OnThrowOver. The cans themselves come from the can manager.
class PlayerRole : public platform::Component, public platform::AnimationEventReceiver {
public:
    static inline PlayerRole* instance = nullptr;
    platform::Ref<platform::Transform> hand;  // where a can is held
    bool canthrow = true;
    std::string canname;

    void Awake() override;
    void OnDestroy() override;

    void ThrowCan(const std::string& can);
    void OnThrowOver();
    bool OnAnimationEvent(const std::string& function) override;
};

}  // namespace game
