#pragma once
#include <string>

#include "platform/log/GameError.h"

namespace game {

// A table that cannot be loaded. Names the table file, the 1-based line in that file (0 when the
// failure is not about one line, e.g. a missing table), the 0-based column (-1 when none) with its
// header name, and what was wrong. what() is the one line the runner prints.
class DataLoadError : public platform::GameError {
public:
    DataLoadError(std::string file, int row, int column, std::string columnName, std::string problem);

    const std::string& file() const { return file_; }
    int row() const { return row_; }
    int column() const { return column_; }
    const std::string& columnName() const { return columnName_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    int row_;
    int column_;
    std::string columnName_;
    std::string problem_;
};

}  // namespace game
