#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Camera;
}

namespace game {

// A free camera for looking around a level: drag with the primary button to turn, the wheel to
// rise or sink and move on, space to drift, A/D and W/S to move sideways and forwards; the height
// stays between groundDis and skyDis. A developer tool, switched on with F2 in the menu.
class ScemeMove : public platform::Component {
public:
    platform::Ref<platform::Camera> camera;
    platform::Vector3 rota{0, 0, 0};
    float x_speed = 50, y_speed = 50, m_speed = 10, f_speed = 10, h_speed = 1;
    float groundDis = 5, skyDis = 50;

    void Start() override;
    void Update() override;
};

}  // namespace game
