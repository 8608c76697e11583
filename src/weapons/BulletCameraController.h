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

// The slow-motion rig a sniper bullet carries: when shown, the bullet spins and the camera follows
// it from behind and beside, upright, and widens its view, all in game time (so a hundred times
// slower in bullet time). Anything solid between the bullet and the camera's place (a trunk, a
// rock, the ground) pulls the camera in front of it, so the picture never passes through it.
class BulletCameraController : public platform::Component {
public:
    static constexpr float kCameraBehind = 4.f, kCameraBeside = 1.f;
    static constexpr float kCameraYaw = -10.6f;  // turned in towards the bullet

    platform::Ref<platform::ParticleEmitter> pas;
    platform::Ref<platform::Transform> bulletObj;
    platform::Ref<platform::Transform> CameraClone;  // carries the camera

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Move();

private:
    std::shared_ptr<std::function<void()>> moveLoop_;
};

}  // namespace game
