#pragma once
#include "platform/math/Math.h"

namespace game {

class IFoodCan;

// Lured by a food can, and let go when the can's time ends.
class IEnemyAttracted {
public:
    virtual ~IEnemyAttracted() = default;
    virtual void AttrackedBy(IFoodCan* food, const platform::Vector3& position) = 0;
    virtual void DropAttracked(IFoodCan* food) = 0;
};

}  // namespace game
