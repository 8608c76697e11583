/*
 * Reads the language from the save record, which may load the save file.
 */
#include "data/PlayerLanguage.h"

#include "data/SaveData.h"

namespace game {

int PlayerLanguage() { return SaveData::Instance().language; }

}  // namespace game
