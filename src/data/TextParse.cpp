/*
 * Turns table fields into numbers, or into nothing when the text is not exactly one number. Both
 * readers strip blanks and a plus sign through Unsigned, parse, and then insist that the whole
 * text was used; Refused words the complaint.
 */
#include "data/TextParse.h"

#include <charconv>
#include <cmath>

#include "platform/io/CharConv.h"
#include "platform/io/Echo.h"

namespace game {

std::string_view TextParse::Trim(std::string_view text) {
    const char* blanks = " \t";
    size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone becomes empty, which both number readers refuse rather than read as 0.
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

namespace {

std::string_view Unsigned(std::string_view text) {
    text = TextParse::Trim(text);
    // from_chars takes '-' but not '+'; "+-1" must still fail.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<int> TextParse::Int(std::string_view text) {
    text = Unsigned(text);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, so "12a" yields 12 with end short of
    // the text; the second test refuses it. A number too large for int fails through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> TextParse::Float(std::string_view text) {
    text = Unsigned(text);
    if (text.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = platform::FromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "nan" and "inf" parse, but no distance, scale or power in a table may be one.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string TextParse::Refused(std::string_view text, std::string_view expected) {
    return platform::Quoted(text) + " is not " + std::string(expected);
}

}  // namespace game
