#pragma once
#include <string>

namespace game {

// Path constants shared by the panel manager, the audio manager and the save storage.
class GameDefines {
public:
    static constexpr const char* PREFAB_DIRECTORY_UI = "Prefabs/UI/";
    static constexpr const char* AUDIO_DIRECTORY = "Audio/";
    // Built from the persistent data folder on every call, so a folder set at start-up (or
    // changed by a test) is always the one used.
    static std::string SAVEDATA_DIRECTORY();  // <persistent data>/Data
    static std::string SAVEDATA_FILENAME();   // <persistent data>/Data/Save
};

}  // namespace game
