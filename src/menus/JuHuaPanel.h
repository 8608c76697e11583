#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

// A waiting spinner that turns every frame and switches itself off after 6 seconds.
class JuHuaPanel : public platform::Component {
public:
    platform::Ref<platform::GameObject> JuHua;
    platform::Vector3 vector{0, 0, -2};  // degrees per frame

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void CloseMySelf();

private:
    platform::Routine CloseIE();
    platform::RoutineHandle close_;
};

}  // namespace game
