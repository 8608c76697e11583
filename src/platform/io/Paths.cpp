/*
 * Holds the data and assets folders as two process-wide strings, each filled with its default on
 * first use and replaced by its setter. Getters return references to that storage, so a later set
 * shows through them.
 */
#include "platform/io/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {
std::string& DataPath() {
    static std::string p = Paths::DefaultPersistentDataPath();
    return p;
}
std::string& AssetPath() {
    static std::string p = Paths::DefaultAssetsPath();
    return p;
}
// Stops at one character so that the root "/" survives; "/data//" becomes "/data".
std::string Trim(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}
}  // namespace

const std::string& Paths::PersistentDataPath() { return DataPath(); }
const std::string& Paths::AssetsPath() { return AssetPath(); }
void Paths::SetPersistentDataPath(std::string path) { DataPath() = Trim(std::move(path)); }
void Paths::SetAssetsPath(std::string path) { AssetPath() = Trim(std::move(path)); }

std::string Paths::DefaultPersistentDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return Trim(std::string(xdg) + "/trailscope");
    if (const char* home = std::getenv("HOME"); home && *home)
        return Trim(std::string(home) + "/.local/share/trailscope");
    return "trailscope-data";
}

std::string Paths::DefaultAssetsPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two levels up from the executable: /opt/game/bin/run looks under /opt/game/share. The
        // error code keeps a failed lookup from throwing.
        fs::path installed = exe.parent_path().parent_path() / "share" / "trailscope" / "assets";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
#ifdef TRAILSCOPE_SOURCE_ASSETS
    return TRAILSCOPE_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace platform
