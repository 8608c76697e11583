#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace platform {
class Animator;
class Camera;
}  // namespace platform

namespace content {

// Holds a weapon model where a first-person view shows it: low and to the right at rest, its
// sight on the camera's line of sight while aiming, kicked back by a shot and tipped down during a
// reload. It follows the weapon animator's states ("Aim", "AimShoot", "Back", "Reload",
// "Reload 0"), so the animation clips need no transform curves. At rest the weapon is drawn
// smaller towards the screen's lower right (the cameras' overlay scale) so it does not crowd the
// view; raised, it is drawn as it stands, its sight on the aiming line.
class WeaponPose : public platform::Component {
public:
    void SetUp(int weaponType);

    // 0 at rest, 1 fully raised (after the last LateUpdate).
    float raise() const { return raise_; }
    platform::Vector3 restPosition() const { return eye_ + rest_; }
    platform::Vector3 aimPosition() const { return eye_ + aim_; }
    // How much smaller the resting weapon is drawn on a view of this aspect (width / height):
    // about two thirds, a little more on a narrow portrait view, where the same model covers
    // more of the width; a wide view also needs it to move the weapon out to the right.
    static float RestViewScale(float aspect);

    void Start() override;
    void LateUpdate() override;

private:
    void FindEye();

    int type_ = 0;
    platform::Vector3 eye_{0, 0, 0};  // the parent's camera, in the parent's space
    platform::Vector3 rest_{0, 0, 0};
    platform::Vector3 aim_{0, 0, 0};
    platform::Vector3 restEuler_{0, 0, 0};
    float kick_ = 0.04f;      // metres a shot throws the model back
    float kickPitch_ = 6.0f;  // degrees the muzzle climbs
    float raise_ = 0;
    platform::Ref<platform::Animator> animator_;
    std::vector<platform::Ref<platform::Camera>> cameras_;  // those the weapon is seen through
    bool looked_ = false;
};

}  // namespace content
