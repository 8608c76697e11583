#pragma once
#include <string>

#include "data/MyEnemyData.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

// The player's can-throwing arm on the weapon object: ThrowCan takes a can from the record and
// starts the "throw" animation, whose clip lets the can go at OnThrowOver; the can comes from the
// level's can manager and flies along the view. Developer key T throws a fish can.
class PlayerRole : public platform::Component, public platform::AnimationEventReceiver {
public:
    static inline PlayerRole* instance = nullptr;
    platform::Ref<platform::Transform> hand;  // where a can is held
    bool canthrow = true;
    std::string canname;

    void Awake() override;
    void OnDestroy() override;

    void Update() override;
    // False when busy or when the player holds no can of that kind.
    bool ThrowCan(MyEnemyData::Food can);
    void OnThrowOver();
    bool OnAnimationEvent(const std::string& function) override;
};

}  // namespace game
