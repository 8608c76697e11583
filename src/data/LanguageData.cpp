/*
 * Maps the column names of the language table to the string members of the record. The mapping is
 * built on the first call and the same object is returned by reference afterwards.
 */
#include "data/LanguageData.h"

namespace game {

const PropertyTable<LanguageData>& LanguageData::Properties() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const auto table = PropertyTable<LanguageData>()
                                  .String("Id", &LanguageData::Id)
                                  .String("English", &LanguageData::English)
                                  .String("Germany", &LanguageData::Germany)
                                  .String("Korean", &LanguageData::Korean)
                                  .String("Chinese", &LanguageData::Chinese)
                                  .String("Japanese", &LanguageData::Japanese)
                                  .String("Arabic", &LanguageData::Arabic)
                                  .String("Portugal", &LanguageData::Portugal)
                                  .String("Russian", &LanguageData::Russian);
    return table;
}

}  // namespace game
