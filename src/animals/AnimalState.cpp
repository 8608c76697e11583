/*
 * Turns an animal state into the text of its enumerator; the views point at string literals, so
 * they never dangle.
 */
#include "animals/AnimalState.h"

namespace game {

std::string_view AnimalStateName(AnimalState s) {
    switch (s) {
        case AnimalState::wander:
            return "wander";
        case AnimalState::flee:
            return "flee";
        case AnimalState::runtoattack:
            return "runtoattack";
        case AnimalState::attacking:
            return "attacking";
        case AnimalState::die:
            return "die";
        case AnimalState::still:
            return "still";
        case AnimalState::run:
            return "run";
        case AnimalState::attacked:
            return "attacked";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer.
    return "unknown";
}

}  // namespace game
