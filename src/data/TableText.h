#pragma once
#include <string>

namespace game {

// Fetches a table's text by resource path ("Datas/EnemyData"). A missing table is a load failure
// (DataLoadError naming the path); a leading UTF-8 byte-order mark is dropped so that spreadsheet
// exports keep their first header name.
class TableText {
public:
    static std::string Load(const std::string& path);
};

}  // namespace game
