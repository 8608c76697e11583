#pragma once
#include <string>

namespace platform {

// Opens a web address in the system's browser or store app. On the desktop that is `xdg-open`,
// started directly (no shell) with the address as its one argument; only http and https
// addresses without spaces or control characters are opened. Returns false (with `error` set)
// when the address is refused or the opener could not be started.
class UrlOpener {
public:
    static bool Open(const std::string& url, std::string* error = nullptr);
    static bool IsOpenable(const std::string& url);

private:
    // Each build's own way to hand a checked address over (XdgUrlOpener.cpp, web/WebUrlOpener.cpp).
    static bool Hand(const std::string& url, std::string* error);
};

}  // namespace platform
