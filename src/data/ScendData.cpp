/*
 * Maps the level table's column names to the fields of ScendData, with a bound for each number
 * except SceneID.
 */
#include "data/ScendData.h"

namespace game {

const PropertyTable<ScendData>& ScendData::Properties() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const auto table = PropertyTable<ScendData>()
                                  .Int("SceneID", &ScendData::SceneID)
                                  .Int("ATKMax", &ScendData::ATKMax, TableBounds::kAtkMax)
                                  .Int("Count", &ScendData::Count, TableBounds::kCount)
                                  .Int("AKRatio", &ScendData::AKRatio, TableBounds::kAtkRatio)
                                  .Float("Dir", &ScendData::Dir, TableBounds::kDir);
    return table;
}

}  // namespace game
