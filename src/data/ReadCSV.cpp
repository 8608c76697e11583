/*
 * Cuts text at line feeds, strips control characters, then cuts each kept line at commas.
 * ReadLines does the work; Read calls it and keeps just the fields.
 */
#include "data/ReadCSV.h"

namespace game {

std::vector<std::string> ReadCSV::SplitFields(std::string_view line, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest is the last field, so "a,,b" gives three fields and an empty line gives one
            // empty field.
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<ReadCSV::Line> ReadCSV::ReadLines(std::string_view content) {
    std::vector<Line> rows;
    int number = 0;
    size_t start = 0;
    while (start <= content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        // Skipped lines count too, so the number matches the source text.
        ++number;
        std::string_view raw = content.substr(start, end - start);
        std::string clean;
        clean.reserve(raw.size());
        bool onlyCommas = true;
        for (char c : raw) {
            auto code = static_cast<unsigned char>(c);
            // Tabs and the carriage return of CRLF line ends go here as well.
            if (code < 32 || code == 127) continue;
            if (c != ',') onlyCommas = false;
            clean.push_back(c);
        }
        // The line ",," is skipped, but ", ," stays because of its space.
        if (!clean.empty() && !onlyCommas) rows.push_back({number, SplitFields(clean)});
        start = end + 1;
    }
    return rows;
}

std::vector<std::vector<std::string>> ReadCSV::Read(std::string_view content) {
    std::vector<std::vector<std::string>> rows;
    for (auto& line : ReadLines(content)) rows.push_back(std::move(line.fields));
    return rows;
}

}  // namespace game
