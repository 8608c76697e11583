#pragma once
#include <nlohmann/json_fwd.hpp>

namespace game {

class DataManager;

// Row counts of the loaded tables, for the runner's summary. `levels` counts the table's rows and
// any generated ones.
struct TableRowCounts {
    int enemies = 0;
    int levels = 0;
    int weapons = 0;
    int trophies = 0;
    int texts = 0;

    static TableRowCounts Of(const DataManager& manager);
    // {"enemies":..,"levels":..,"weapons":..,"trophies":..,"texts":..} for the summary line.
    nlohmann::json ToJson() const;
};

}  // namespace game
