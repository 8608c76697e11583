#pragma once
#include <string>

#include "platform/log/GameError.h"

namespace game {

// A table that cannot be loaded. Names the table file, the line in that file and the column, both
// counted from 1 (0 when the failure is not about one line or one column, e.g. a missing table),
// the column's header name, and what was wrong. what() is the one line the runner prints.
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
