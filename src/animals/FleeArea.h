#pragma once
#include "platform/scene/Ref.h"

namespace platform {
class Transform;
}

namespace game {

// The level's ground rectangle a fleeing animal runs to the edge of, handed to each animal by the
// spawner that knows the level.
struct FleeArea {
    platform::Ref<platform::Transform> ground;  // the rectangle's centre
    int sw = 0, sh = 0;                         // half width (x) and half depth (z)
};

}  // namespace game
