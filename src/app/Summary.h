#pragma once
#include <nlohmann/json_fwd.hpp>

namespace game {
struct TableRowCounts;
}

namespace app {

void SetTableCounts(const game::TableRowCounts& counts);

// The one-line summary printed at the end of a run (keys documented in the README).
nlohmann::json Summary();

}  // namespace app
