#include "data/ScendData.h"

namespace game {

const PropertyTable<ScendData>& ScendData::Properties() {
    static const auto table = PropertyTable<ScendData>()
                                  .Int("SceneID", &ScendData::SceneID)
                                  .Int("ATKMax", &ScendData::ATKMax)
                                  .Int("Count", &ScendData::Count)
                                  .Int("AKRatio", &ScendData::AKRatio)
                                  .Float("Dir", &ScendData::Dir);
    return table;
}

}  // namespace game
