#include "platform/io/Directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

bool Directory::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Directory::Sync(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Directory::Create(const std::string& path, std::string* error) {
    if (Exists(path)) return true;
    std::string target = path;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    // The folders that are missing, deepest first.
    std::vector<std::string> missing;
    for (std::string p = target; !p.empty() && p != "." && p != "/" && !Exists(p); p = ParentOf(p))
        missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            if (error) *error = "cannot create folder " + *it + ": " + std::strerror(errno);
            return false;
        }
        // A new folder survives a power cut only once its entry in the parent is on the disk,
        // as a renamed file does: the first session's save lives inside it.
        Sync(*it);
        Sync(ParentOf(*it));
    }
    if (Exists(path)) return true;
    if (error) *error = "cannot create folder " + path + ": not a folder";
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
