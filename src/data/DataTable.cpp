/*
 * Turns comma-separated text into rows that can be walked in file order or found by key. Parse
 * removes carriage returns, splits lines, checks the header and then builds each row, while index_
 * maps a row's key to its position in rows_. A structural fault throws before any table is
 * returned, so callers never see a partial one.
 */
#include "data/DataTable.h"

#include <algorithm>

#include "data/DataLoadError.h"
#include "data/ReadCSV.h"
#include "platform/io/Echo.h"

namespace game {

DataTable DataTable::Parse(std::string_view text, const std::string& file) {
    DataTable table;
    table.file_ = file;
    std::string clean(text);
    clean.erase(std::remove(clean.begin(), clean.end(), '\r'), clean.end());
    // An empty file is a lost or truncated table, not a table of no rows.
    if (clean.find_first_not_of(" \t\n,") == std::string::npos)
        throw DataLoadError(file, 0, 0, "", "the table is empty (no header row)");
    std::vector<std::string> lines = ReadCSV::SplitFields(clean, '\n');
    table.header_ = ReadCSV::SplitFields(lines[0]);
    for (size_t j = 0; j < table.header_.size(); ++j) {
        // Column returns the first match, so a repeat finds an earlier position: in a header
        // A,B,A, j = 2 finds 0 and column 3 is reported. Unnamed columns are exempt.
        const std::string& name = table.header_[j];
        // Two columns of one name would silently fight over the same property.
        if (!name.empty() && table.Column(name) != static_cast<int>(j))
            throw DataLoadError(file, 1, static_cast<int>(j) + 1, name, "the header name appears twice");
    }
    for (size_t r = 1; r < lines.size(); ++r) {
        // Blank lines are skipped but still counted by r, which keeps reported line numbers equal
        // to those in the file.
        if (lines[r].empty()) continue;
        const int line = static_cast<int>(r) + 1;
        std::vector<std::string> fields = ReadCSV::SplitFields(lines[r]);
        // Only longer rows are refused. A shorter one has no entries for its last columns, and
        // DataManager::CreateData leaves those properties at their defaults.
        if (fields.size() > table.header_.size()) {
            int extra = static_cast<int>(table.header_.size()) + 1;
            throw DataLoadError(file, line, extra, "",
                                "the row has " + std::to_string(fields.size()) + " fields, the header only " +
                                    std::to_string(table.header_.size()));
        }
        Row row;
        // Copied here because the loop below moves fields[0] away.
        row.key = fields[0];
        row.line = line;
        if (auto seen = table.index_.find(row.key); seen != table.index_.end())
            throw DataLoadError(file, line, 1, table.header_[0],
                                platform::Quoted(row.key) + " is already the key of row " +
                                    std::to_string(table.rows_[seen->second].line));
        for (size_t j = 0; j < fields.size(); ++j) row.fields[table.header_[j]] = std::move(fields[j]);
        // Must precede push_back: the current size is the new row's position, and row.key is still
        // intact.
        table.index_.emplace(row.key, table.rows_.size());
        table.rows_.push_back(std::move(row));
    }
    return table;
}

// The pointer refers into rows_ and is valid only as long as the table.
const DataTable::Row* DataTable::Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &rows_[it->second];
}

int DataTable::Column(std::string_view name) const {
    auto it = std::find(header_.begin(), header_.end(), name);
    return it == header_.end() ? -1 : static_cast<int>(it - header_.begin());
}

}  // namespace game
