#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Standard Base64 (A-Z a-z 0-9 + /, "=" padding), written without line breaks.
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // None unless the text is well-formed Base64. ASCII white space is skipped, as line-wrapped
    // copies of a text are the same data.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace platform
