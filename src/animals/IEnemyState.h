#pragma once
#include "animals/AnimalState.h"

namespace game {

class IEnemyState {
public:
    virtual ~IEnemyState() = default;
    virtual AnimalState CurrentState() const = 0;
    // Whether the new behaviour started.
    virtual bool ChangeState(AnimalState s) = 0;
};

}  // namespace game
