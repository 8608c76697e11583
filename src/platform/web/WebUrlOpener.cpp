// Opening an address in the browser: a new tab (or the store app, for a store address on a phone).
#include <emscripten.h>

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

bool UrlOpener::Hand(const std::string& url, std::string* error) {
    if (ts_open_url(url.c_str())) return true;
    if (error) *error = "the browser did not open " + url;
    return false;
}

}  // namespace platform
