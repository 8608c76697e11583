#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

// One header-driven table: rows in file order, each keyed by its first field and mapping header
// names to field texts. Line numbers are kept for error messages.
class DataTable {
public:
    struct Row {
        std::string key;
        int line = 0;  // 1-based line in the file
        std::map<std::string, std::string, std::less<>> fields;
    };

    // Splits `text` (carriage returns removed, lines at line feeds, fields at commas). Throws
    // DataLoadError on a repeated key, a row longer than the header or a repeated header name.
    static DataTable Parse(std::string_view text, const std::string& file);

    const std::string& file() const { return file_; }
    const std::vector<std::string>& header() const { return header_; }
    const std::vector<Row>& rows() const { return rows_; }
    const Row* Find(std::string_view key) const;
    // The 0-based position of a header name, or -1.
    int Column(std::string_view name) const;

private:
    std::string file_;
    std::vector<std::string> header_;
    std::vector<Row> rows_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace game
