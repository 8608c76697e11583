/*
 * Maps the trophy table's columns to fields; only Time carries a bound.
 */
#include "data/TrophyData.h"

namespace game {

const PropertyTable<TrophyData>& TrophyData::Properties() {
    // Built once, on the first call, then shared.
    static const auto table = PropertyTable<TrophyData>()
                                  .Int("Id", &TrophyData::Id)
                                  .Int("Time", &TrophyData::Time, TableBounds::kTrophyTime)
                                  .Int("Money", &TrophyData::Money);
    return table;
}

}  // namespace game
