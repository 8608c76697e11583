#pragma once
// Floating-point text conversions with std::from_chars / std::to_chars semantics (shortest text
// that reads back to the same value; no locale, no leading blanks or '+'). Older standard
// libraries (the browser build's) have them for integers only; there the same results come from
// the C library's correctly rounded printf/strtod.
#include <charconv>

namespace platform {

std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The shortest text of `value`, fixed or scientific, whichever is shorter (fixed on a tie).
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
// The shortest digits that read back, always in fixed notation.
std::to_chars_result ToCharsFixed(char* first, char* last, float value);

// The C-library route, used where the standard library lacks the floating overloads; declared
// so both builds can check it against the standard library's results.
namespace detail {
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);
std::to_chars_result PortableToChars(char* first, char* last, float value);
std::to_chars_result PortableToChars(char* first, char* last, double value);
std::to_chars_result PortableToCharsFixed(char* first, char* last, float value);
}  // namespace detail

}  // namespace platform
