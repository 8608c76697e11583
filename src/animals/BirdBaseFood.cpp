// Food-can luring: an animal whose species eats the can's kind walks to a free spot around it.
#include "animals/BirdBase.h"

#include <algorithm>

#include "animals/CanFood.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Transform.h"

namespace game {

void BirdBase::AttrackedBy(CanFood* food, const platform::Vector3&) {
    if (!food || !food->HasFreeSpot()) return;
    const MyEnemyData* row = Row();
    if (!row || std::find(row->foods.begin(), row->foods.end(), food->food) == row->foods.end()) return;
    FireTrigger("backtofly");
    SetCurrentflyspeed(fleeSpeed);
    AddNextWanderPoint(food->GetOneTargetPos(&transform()), false);
    attracked = true;
    attrackedcan = food;
}

void BirdBase::DropAttracked(CanFood* food) {
    if (!attracked || attrackedcan.get() != food) return;
    FireTrigger("backtofly");
    SetCurrentflyspeed(wanderSpeed);
    const platform::Vector3 p = transform().position();
    const float h = glm::length(platform::Vector2(p.x - centerPos.x, p.z - centerPos.z));
    minLength = h - 2.f;
    maxLength = h + 8.f;
    NewWanderTarget();
    attracked = false;
    attrackedcan = nullptr;
}

}  // namespace game
