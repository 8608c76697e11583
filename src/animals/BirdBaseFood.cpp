// Food-can luring for birds. The cans come with the bait code; until it is built birds ignore cans.
#include "animals/BirdBase.h"

#if __has_include("animals/CanFood.h")
#include <algorithm>

#include "animals/CanFood.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Transform.h"

namespace game {

void BirdBase::AttrackedBy(CanFood* food, const platform::Vector3&) {
    if (!food) return;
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
#else
namespace game {
void BirdBase::AttrackedBy(CanFood*, const platform::Vector3&) {}
void BirdBase::DropAttracked(CanFood*) {}
}  // namespace game
#endif
