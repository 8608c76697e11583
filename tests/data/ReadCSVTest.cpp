/*
 * Checks how raw CSV text is split into rows of fields, and that kept lines remember their line
 * number in the text.
 */
#include "data/ReadCSV.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct SplitCase {
    const char* label;
    std::string text;
    Rows rows;
};

TEST(ReadCSV, SplitsLinesAndFields) {
    // Empty fields stay if the line has other content, so later columns do not shift: "a,b," gives
    // three fields. Control bytes are removed before a line is judged empty, while UTF-8 bytes
    // pass through.
    const SplitCase cases[] = {
        {"plain", "id,name\n1,deer", {{"id", "name"}, {"1", "deer"}}},
        {"final line feed", "id\n1\n", {{"id"}, {"1"}}},
        {"blank lines", "id\n\n1\n\n\n2", {{"id"}, {"1"}, {"2"}}},
        {"commas only", "id,a\n,,\n1,2\n,", {{"id", "a"}, {"1", "2"}}},
        {"crlf", "id,a\r\n1,2\r\n", {{"id", "a"}, {"1", "2"}}},
        {"control characters", "a\tb,c\x7f\x01\n", {{"ab", "c"}}},
        {"line of control characters only", "id\n\r\t\n1", {{"id"}, {"1"}}},
        {"trailing comma", "a,b,\n", {{"a", "b", ""}}},
        {"empty middle field", "a,,b", {{"a", "", "b"}}},
        {"empty text", "", {}},
        {"utf-8 kept", "梅花鹿,Русский", {{"梅花鹿", "Русский"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadCSV::Read(c.text), c.rows) << c.label;
}

TEST(ReadCSV, KeepsLineNumbersOfKeptLines) {
    auto lines = ReadCSV::ReadLines("h\n\n,,\n1\r\n2");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[2].number, 5);
}

}  // namespace
}  // namespace game
