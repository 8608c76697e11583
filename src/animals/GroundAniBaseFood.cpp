// Food-can luring: an animal whose species eats the can's food goes to a spot next to it.
#include "animals/GroundAniBase.h"

#include <algorithm>

#include "animals/IFoodCan.h"
#include "data/MyData.h"
#include "platform/log/Log.h"

namespace game {

void GroundAniBase::AttrackedBy(IFoodCan* food, const platform::Vector3&) {
    if (!food || !food->HasFreeSpot()) return;
    const MyEnemyData* row = Row();
    if (!row || std::find(row->foods.begin(), row->foods.end(), food->FoodKind()) == row->foods.end()) return;
    if (_state != AnimalState::wander && _state != AnimalState::flee && _state != AnimalState::runtoattack &&
        _state != AnimalState::run)
        return;
    const platform::Vector3 spot = food->GetOneTargetPos(&transform());
    if (SetDestination(spot)) {
        SetTrigger("run");
        RestartRoar();
        _state = AnimalState::run;  // directly: a held charging report stays held
        attracked = true;
        attractedcan = food;
    } else {
        ChangeState(AnimalState::still);
        platform::Log::Error("wander destination set false");
    }
}

void GroundAniBase::DropAttracked(IFoodCan* food) {
    if (!attracked || attractedcan.get() != food) return;
    attracked = false;
    attractedcan = nullptr;
    ChangeState(AnimalState::wander);
}

}  // namespace game
