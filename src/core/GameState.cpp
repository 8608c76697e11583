/*
 * Maps each game state to its name as a static string, and a value outside the enum to "?", so
 * callers need not check for null.
 */
#include "core/GameState.h"

namespace game {

const char* GameStateName(GameState s) {
    switch (s) {
        case GameState::Menu:
            return "Menu";
        case GameState::Battle:
            return "Battle";
        case GameState::Success:
            return "Success";
        case GameState::Fail:
            return "Fail";
        case GameState::None:
            return "None";
        case GameState::Die:
            return "Die";
    }
    return "?";  // not a state: never mistaken for None
}

}  // namespace game
