#pragma once

#include <cstdint>
#include <string>

namespace game {

// Paths of the cross-promotion cache, computed at use: the data folder is known only at run time.
struct CrossGameDefines {
    static std::string SAVEDATA_DIRECTORY();  // <data>/CrossData
    static std::string SAVEDATA_FILENAME();   // <data>/CrossData/CrossSave

    // Bound on what one media archive may unpack to.
    static constexpr uint64_t MAX_UNPACK_BYTES = 512ull << 20;

    // The longest media name: the archive "<name>.zip" must fit the file system's 255 bytes.
    static constexpr size_t MAX_MEDIA_NAME_BYTES = 255 - 4;

    // The name a game's media files and folders get: ":" becomes "-". Empty when the result is
    // not one plain name (a separator, "." or "..", a control character, nothing at all, or more
    // than MAX_MEDIA_NAME_BYTES), since the name comes from the server and must never steer a path.
    static std::string MediaName(const std::string& game_name);

    // Where an archive of <data>/<kind>/<name> is unpacked before it moves into place: a folder
    // of its own (<data>/CrossData/Unpack/<kind>/<name>), so no entry's name can meet it.
    static std::string StagingFor(const std::string& mediaDir);
};

}  // namespace game
