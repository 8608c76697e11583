#pragma once
#include "platform/math/Math.h"

namespace game {

class CanFood;

// Lured by a food can, and let go when the can's time ends.
class IEnemyAttracted {
public:
    virtual ~IEnemyAttracted() = default;
    virtual void AttrackedBy(CanFood* food, const platform::Vector3& position) = 0;
    virtual void DropAttracked(CanFood* food) = 0;
};

}  // namespace game
