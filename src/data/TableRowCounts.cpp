/*
 * Collects the table sizes from two sources, the static lookups of MyData and the lists of the
 * given DataManager, and turns them into JSON. Both sources must be filled before Of is called, as
 * the result is a snapshot that does not follow later changes.
 */
#include "data/TableRowCounts.h"

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/MyData.h"

namespace game {

TableRowCounts TableRowCounts::Of(const DataManager& manager) {
    TableRowCounts counts;
    counts.enemies = MyData::EnemyMaxCount();
    counts.levels = MyData::SceneDataMaxID();
    counts.weapons = static_cast<int>(MyData::myweapondatas.size());
    counts.trophies = static_cast<int>(manager.list_TrophyData.size());
    counts.texts = static_cast<int>(manager.list_LanguageData.size());
    return counts;
}

nlohmann::json TableRowCounts::ToJson() const {
    return {{"enemies", enemies},
            {"levels", levels},
            {"weapons", weapons},
            {"trophies", trophies},
            {"texts", texts}};
}

}  // namespace game
