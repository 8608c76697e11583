// Food-can luring for birds: a bird whose species eats the can's food flies to a spot next to it.
#include "animals/BirdBase.h"

#include <algorithm>

#include "animals/IFoodCan.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Transform.h"

namespace game {

// A can with no spot left and a can of a kind this species does not eat both leave the flight
// unchanged.
void BirdBase::AttrackedBy(IFoodCan* food, const platform::Vector3&) {
    if (!food || !food->HasFreeSpot()) return;
    const MyEnemyData* row = Row();
    if (!row || std::find(row->foods.begin(), row->foods.end(), food->FoodKind()) == row->foods.end()) return;
    FireTrigger("backtofly");
    SetCurrentflyspeed(fleeSpeed);
    // GetOneTargetPos takes the spot away from the can, so every refusal has to come before this
    // call.
    AddNextWanderPoint(food->GetOneTargetPos(&transform()), false);
    attracked = true;
    attrackedcan = food;
}

void BirdBase::DropAttracked(IFoodCan* food) {
    // Only the can the bird is following may release it.
    if (!attracked || attrackedcan.get() != food) return;
    FireTrigger("backtofly");
    SetCurrentflyspeed(wanderSpeed);
    const platform::Vector3 p = transform().position();
    const float h = glm::length(platform::Vector2(p.x - centerPos.x, p.z - centerPos.z));
    // The new band lies around the bird's present horizontal distance: 20 from the centre gives 18
    // to 28.
    minLength = h - 2.f;
    maxLength = h + 8.f;
    NewWanderTarget();
    attracked = false;
    attrackedcan = nullptr;
}

}  // namespace game
