// Outside text repeated in a message stays one line and short.
#include "platform/io/Echo.h"

#include <gtest/gtest.h>

namespace {

// The limit is 80 characters of the input, while the length in brackets is in bytes. In the last
// case 79 letters and one two-byte character fill the limit, and the full input is 79 + 4 = 83
// bytes.
TEST(Echo, EscapesControlCharactersAndCutsLongTextKeepingItsLength) {
    struct Case {
        std::string in, quoted;
    };
    const Case cases[] = {
        {"12", "'12'"},
        {"", "''"},
        {"7\nrow 3: fine", "'7\\nrow 3: fine'"},
        {"a\rb\tc\x01\x7f", "'a\\rb\\tc\\x01\\x7f'"},
        {std::string(80, 'x'), "'" + std::string(80, 'x') + "'"},
        {std::string(81, 'x'), "'" + std::string(80, 'x') + "\xE2\x80\xA6' (81 bytes)"},
        // A character of several bytes counts once and is never split.
        {std::string(79, 'x') + "\xC3\xA9\xC3\xA9",
         "'" + std::string(79, 'x') + "\xC3\xA9\xE2\x80\xA6' (83 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::Quoted(c.in), c.quoted) << c.in;
    EXPECT_EQ(platform::Quoted("a\"b", '"'), "\"a\"b\"");
    // The newline is byte 91: it is counted in the length but falls past the cut.
    EXPECT_EQ(platform::Echo(std::string(90, 'y') + "\n"), std::string(80, 'y') + "\xE2\x80\xA6 (91 bytes)");
    EXPECT_EQ(platform::OneLine("line one\nline two\r"), "line one\\nline two\\r");
}

TEST(Echo, AHundredMegabyteValueIsQuotedInAFewBytes) {
    const std::string big(100u << 20, '9');
    const std::string q = platform::Quoted(big);
    // 80 digits, a 3-byte ellipsis, two quotes and the 18-byte length note come to 103 bytes.
    EXPECT_LT(q.size(), 120u);
    EXPECT_NE(q.find("(104857600 bytes)"), std::string::npos);
}

}  // namespace
