#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The number readers shared by both table loaders. Surrounding blanks and a leading '+' are
// accepted; anything else that is not a whole number (or, for floats, a finite decimal) is refused.
class TextParse {
public:
    static std::optional<int> Int(std::string_view text);
    static std::optional<float> Float(std::string_view text);
    static std::string_view Trim(std::string_view text);
    // Why a field was refused, quoting it: "'abc' is not a whole number".
    static std::string Refused(std::string_view text, std::string_view expected);
};

}  // namespace game
