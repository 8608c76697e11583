#pragma once
#include "data/TableRowCounts.h"

namespace game {

// Start-up: loads the positional tables and creates the DataManager (which loads the header-driven
// ones). Throws DataLoadError naming file, row and column when a table is missing or malformed.
TableRowCounts LoadAllTables();

}  // namespace game
