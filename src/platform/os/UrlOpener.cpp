// What opening an address is on every build: which addresses may be opened, and the log line.
// The hand-off itself is each build's own (XdgUrlOpener.cpp, web/WebUrlOpener.cpp).
#include "platform/os/UrlOpener.h"

#include "platform/log/Log.h"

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
    if (!Hand(url, error)) return false;
    Log::Info("opened " + url);
    return true;
}

}  // namespace platform
