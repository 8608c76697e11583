// The desktop's hand-off: `xdg-open`, started directly (no shell) with the address as its one
// argument.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/os/UrlOpener.h"

extern char** environ;

namespace platform {

bool UrlOpener::Hand(const std::string& url, std::string* error) {
#if defined(__ANDROID__)
    (void)url;
    if (error) *error = "no opener on this platform";
    return false;
#else
    std::string prog = "xdg-open", arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (error) *error = std::string("xdg-open could not be started: ") + std::strerror(rc);
        return false;
    }
    // xdg-open hands the address to the browser and ends soon; it is reaped off the main thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

}  // namespace platform
