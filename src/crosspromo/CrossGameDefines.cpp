/*
 * Builds the cache's paths and turns server-supplied game names into file names, without touching
 * the disk.
 */
#include "crosspromo/CrossGameDefines.h"

#include <algorithm>
#include <filesystem>

#include "platform/io/Paths.h"

namespace game {

std::string CrossGameDefines::SAVEDATA_DIRECTORY() {
    return platform::Paths::PersistentDataPath() + "/CrossData";
}

std::string CrossGameDefines::SAVEDATA_FILENAME() { return SAVEDATA_DIRECTORY() + "/CrossSave"; }

std::string CrossGameDefines::MediaName(const std::string& game_name) {
    std::string name = game_name;
    std::replace(name.begin(), name.end(), ':', '-');
    if (name.empty() || name == "." || name == ".." || name.size() > MAX_MEDIA_NAME_BYTES) return {};
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be
    // negative and fail the control-character test.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return {};
    return name;
}

}  // namespace game

namespace game {

std::string CrossGameDefines::StagingFor(const std::string& mediaDir) {
    const std::filesystem::path dir(mediaDir);
    // Keeping the parent folder's name stops a game's video and GIF archives from sharing a
    // staging folder.
    return SAVEDATA_DIRECTORY() + "/Unpack/" + dir.parent_path().filename().string() + "/" +
           dir.filename().string();
}

}  // namespace game
