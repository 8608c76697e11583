#pragma once
#include "data/MyEnemyData.h"
#include "platform/math/Math.h"

namespace platform {
class Transform;
}

namespace game {

// What a lured animal asks of a food can: the kind of food in it and a free spot next to it. The
// cans implement it, so the animals' lure code stands on its own.
class IFoodCan {
public:
    virtual ~IFoodCan() = default;
    virtual MyEnemyData::Food FoodKind() const = 0;
    // A free spot for the animal whose transform is `e`.
    virtual platform::Vector3 GetOneTargetPos(platform::Transform* e) = 0;
    // Some spot is still free (a can whose spots are all taken lures no one more).
    virtual bool HasFreeSpot() const = 0;
};

}  // namespace game
