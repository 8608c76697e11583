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

    // The name a game's media files and folders get: ":" becomes "-". Empty when the result is
    // not one plain name (a separator, "." or "..", a control character, or nothing at all),
    // since the name comes from the server and must never steer a path.
    static std::string MediaName(const std::string& game_name);
};

}  // namespace game
