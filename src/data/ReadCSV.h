#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Splits table text into rows of fields: lines at line feeds, fields at commas, no quoting.
// Control characters are dropped from each line; blank lines and lines of commas only are skipped.
class ReadCSV {
public:
    struct Line {
        int number;  // 1-based line number in the text, for error messages
        std::vector<std::string> fields;
    };

    // Every kept line, header included, in text order.
    static std::vector<std::vector<std::string>> Read(std::string_view content);
    // The same rows, each with the line number it came from.
    static std::vector<Line> ReadLines(std::string_view content);

    // Splits at every comma; a trailing comma gives a trailing empty field.
    static std::vector<std::string> SplitFields(std::string_view line, char separator = ',');
};

}  // namespace game
