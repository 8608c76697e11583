#include "platform/os/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/log/Log.h"

extern char** environ;

namespace platform {

bool UrlOpener::IsOpenable(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!http) return false;
    const size_t host = url.find("://") + 3;
    if (host >= url.size() || url[host] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool UrlOpener::Open(const std::string& url, std::string* error) {
    if (!IsOpenable(url)) {
        if (error) *error = "not an http(s) address: \"" + url + "\"";
        return false;
    }
#if defined(__ANDROID__)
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
    Log::Info("opened " + url);
    return true;
#endif
}

}  // namespace platform
