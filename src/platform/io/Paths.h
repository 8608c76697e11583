#pragma once
#include <string>

namespace platform {

// The two folders the game knows: the persistent per-application data folder (writable) and the
// read-only assets folder. Paths carry no trailing slash.
class Paths {
public:
    static const std::string& PersistentDataPath();
    static const std::string& AssetsPath();
    static void SetPersistentDataPath(std::string path);
    static void SetAssetsPath(std::string path);
    // Defaults: $XDG_DATA_HOME/trailscope (else ~/.local/share/trailscope); the assets folder next
    // to the executable's share/ install, else the source tree's assets/.
    static std::string DefaultPersistentDataPath();
    static std::string DefaultAssetsPath();
};

}  // namespace platform
