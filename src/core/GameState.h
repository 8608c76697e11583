/*
 * Defines the game states with fixed numbers, and their name lookup.
 */
#pragma once

namespace game {

enum class GameState { Menu = 0, Battle = 1, Success = 2, Fail = 3, None = 4, Die = 5 };

const char* GameStateName(GameState s);

}  // namespace game
