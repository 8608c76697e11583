// What blocking HTTP reads the same way on every build: the answer's range and length. The
// transfers are each build's own (CurlBlockingHttp.cpp, web/WebBlockingHttp.cpp).
#include "platform/net/BlockingHttp.h"

#include <charconv>

namespace platform {

namespace {

// May write `out` even when it returns false, so callers use the value only on true.
bool ParseInt(std::string_view s, int64_t& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be digits: "12x" stops at the x and is refused. from_chars accepts a
    // minus sign, hence the check for negatives.
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// "bytes 100-199/200" or "bytes */200"
void ParseContentRange(std::string_view v, BlockingHttp::ResponseStart& rs) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    if (v.substr(0, 6) != "bytes ") return;
    v.remove_prefix(6);
    auto slash = v.find('/');
    if (slash == std::string_view::npos) return;
    int64_t total = -1;
    if (ParseInt(v.substr(slash + 1), total)) rs.rangeTotal = total;
    std::string_view span = v.substr(0, slash);
    auto dash = span.find('-');
    int64_t start = -1;
    // For "bytes 100-199/200" this stores 100; the end of the range is not kept. "*" has no dash,
    // so rangeStart stays as it was.
    if (dash != std::string_view::npos && ParseInt(span.substr(0, dash), start)) rs.rangeStart = start;
}

}  // namespace

BlockingHttp::ResponseStart BlockingHttp::ReadStart(long status, int64_t contentLength,
                                                    std::string_view contentRange) {
    ResponseStart rs;
    rs.status = status;
    rs.contentLength = contentLength;
    if (!contentRange.empty()) ParseContentRange(contentRange, rs);
    return rs;
}

}  // namespace platform
