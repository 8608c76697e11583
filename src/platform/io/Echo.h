#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Outside text (an argument, a table cell, a value from a file or a server) as it is repeated in
// a message. Control characters and DEL are escaped (\n, \r, \t, \xHH) so a one-line message stays
// one line, and only the first kEchoChars characters are kept: a cell padded to megabytes is
// quoted as its start and its length, not copied whole into the log.
inline constexpr size_t kEchoChars = 80;

// The text escaped and cut; a cut text ends in "…" followed by " (N bytes)".
std::string Echo(std::string_view text, size_t maxChars = kEchoChars);
// The same between quotes, the length after the closing quote: 'abc…' (104857600 bytes).
std::string Quoted(std::string_view text, char quote = '\'', size_t maxChars = kEchoChars);
// A whole message made one line: only the control characters are escaped.
std::string OneLine(std::string_view text);

}  // namespace platform
