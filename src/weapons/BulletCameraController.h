#pragma once
#include <functional>
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class ParticleEmitter;
class Camera;
}  // namespace platform

namespace game {

// The slow-motion rig a sniper bullet carries: when shown, the bullet spins and the camera swings
// round it and widens its view, all in game time (so a hundred times slower in bullet time).
class BulletCameraController : public platform::Component {
public:
    platform::Ref<platform::ParticleEmitter> pas;
    platform::Ref<platform::Transform> bulletObj;
    platform::Ref<platform::Transform> CameraClone;  // carries the camera

    void OnEnable() override;
    void OnDisable() override;
    void Move();

private:
    std::shared_ptr<std::function<void()>> moveLoop_;
};

}  // namespace game
