#pragma once

namespace game {

// Starts a battle on the level in force with weapon `weaponIndex`, as the play button does once
// the menu has slid away: the weapon ("Ready", "Go"), the battle panel, state Battle, the start
// report. While there is no battle panel template its resets are made here. Throws GameError
// naming the weapon when its row or template is missing; nothing is changed then.
void StartBattle(int weaponIndex);

}  // namespace game
