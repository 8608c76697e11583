/*
 * Builds the one-line message of a table failure and keeps its parts for callers.
 */
#include "data/DataLoadError.h"

namespace game {

namespace {

// Parts that are 0 are left out: row 3, column 2 named ATK gives "file: row 3, column 2 (ATK):
// problem".
std::string Describe(const std::string& file, int row, int column, const std::string& columnName,
                     const std::string& problem) {
    std::string text = file;
    if (row > 0) text += ": row " + std::to_string(row);
    if (column > 0) {
        text += ", column " + std::to_string(column);
        if (!columnName.empty()) text += " (" + columnName + ")";
    }
    return text + ": " + problem;
}

}  // namespace

// The base is initialised first, so Describe reads the strings before they are moved from.
DataLoadError::DataLoadError(std::string file, int row, int column, std::string columnName,
                             std::string problem)
    : platform::GameError(Describe(file, row, column, columnName, problem)),
      file_(std::move(file)),
      row_(row),
      column_(column),
      columnName_(std::move(columnName)),
      problem_(std::move(problem)) {}

}  // namespace game
