#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace game {
struct TableRowCounts;
}

namespace app {

struct Options;

// The battle's weapon: --weapon, else the player's selected weapon.
int BattleWeapon(const Options& options);
// One line when the battle's weapon is not in the weapon table (empty when it is).
std::string CheckBattleWeapon(const Options& options);

void SetTableCounts(const game::TableRowCounts& counts);

// The one-line summary printed at the end of a run (keys documented in the README).
nlohmann::json Summary();
// With --battle: {"bulletNumber", "nowScore", "shots", "kills"}.
nlohmann::json BattleSummary();

}  // namespace app
