#pragma once
#include <string_view>

namespace game {

// An animal's behaviour state.
enum class AnimalState {
    wander = 0,
    flee = 1,
    runtoattack = 2,
    attacking = 3,
    die = 4,
    still = 5,
    run = 6,
    attacked = 7
};

std::string_view AnimalStateName(AnimalState s);

}  // namespace game
