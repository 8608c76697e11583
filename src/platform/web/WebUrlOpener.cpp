// Opening an address in the browser: a new tab (or the store app, for a store address on a phone).
#include <emscripten.h>

#include "platform/log/Log.h"
#include "platform/os/UrlOpener.h"

namespace platform {

namespace {
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_open_url, (const char* url), {
    // With noopener the browser hands back null even when it opened the tab; only an exception
    // (a blocked pop-up in some browsers) says it did not.
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on
}  // namespace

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
    if (!ts_open_url(url.c_str())) {
        if (error) *error = "the browser did not open " + url;
        return false;
    }
    Log::Info("opened " + url);
    return true;
}

}  // namespace platform
