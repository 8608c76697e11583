#pragma once
#include "platform/math/Math.h"

namespace platform {
class GameObject;
}
namespace game {
class MyBloodUI;
}

namespace content {

// The health bar above an animal: a holder at `offset` above the root that turns to the viewer,
// the MyBloodUI object under it, and below that a small world-space canvas (one metre wide at
// scale 1) with a dark backing and a red horizontally filled image, "HealthBar".
game::MyBloodUI* BuildHealthBar(platform::GameObject& root, platform::Vector3 offset);

}  // namespace content
