#pragma once
#include <nlohmann/json_fwd.hpp>

namespace content {

// The level's animals for the headless summary: {"animals": [{"id", "state", "position",
// "isSmall"}], "birds": [{"id", "state", "position"}], "passlevelNeedScore"}, from the wave manager
// in force (empty lists and 0 without one). States are written by name ("wander", "die" ...).
nlohmann::json AnimalsSummary();

}  // namespace content
