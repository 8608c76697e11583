/*
 * Derives the save folder and save file paths from the platform's persistent data folder.
 */
#include "data/GameDefines.h"

#include "platform/io/Paths.h"

namespace game {

std::string GameDefines::SAVEDATA_DIRECTORY() {
    return platform::Paths::PersistentDataPath() + "/Data";
}

std::string GameDefines::SAVEDATA_FILENAME() {
    return SAVEDATA_DIRECTORY() + "/Save";
}

}  // namespace game
