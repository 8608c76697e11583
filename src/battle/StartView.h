#pragma once
#include <vector>

namespace platform {
class Transform;
}

namespace game {

class CameraControl;

// Turns the weapon's view towards the hunt when the battle starts: the nearest living ground
// animal the view can reach, one in plain sight first (or, when none is in reach, the herd's
// centre), within the view's turn and pitch limits. The animal stands in the middle of the
// picture, above the resting weapon. Nothing turns when there is no animal.
void FaceTheHunt(CameraControl& control, const std::vector<platform::Transform*>& animals);

}  // namespace game
