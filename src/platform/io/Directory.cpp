/*
 * Folder checks and creation over stat and std::filesystem, plus a text-only split of a path at
 * its last slash. Creation reports through its result and an optional error text.
 */
#include "platform/io/Directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

bool Directory::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Directory::Create(const std::string& path, std::string* error) {
    if (Exists(path)) return true;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Asking the disk again decides the result, so a folder another process made meanwhile counts
    // as success.
    if (Exists(path)) return true;
    if (error) *error = "cannot create folder " + path + ": " + (ec ? ec.message() : "not a folder");
    return false;
}

std::string Directory::ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/": the root's own slash is the folder and has to be kept.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace platform
