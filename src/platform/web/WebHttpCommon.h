#pragma once
#include <string>

namespace platform::webnet {

// http:// or https:// with a host; the browser itself refuses other schemes after redirects.
inline bool IsHttpUrl(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!http) return false;
    const size_t host = url.find("://") + 3;
    return host < url.size() && url[host] != '/';
}

// A transfer that got no HTTP answer: the browser does not say why (it keeps network and
// cross-origin failures alike from the page), so name what it can be.
inline std::string NoAnswerText(const std::string& url) {
    return "no answer from " + url +
           " (network error, or the browser refused it: cross-origin or mixed content)";
}

}  // namespace platform::webnet
