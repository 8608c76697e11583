/*
 * Loads the positional tables first, then throws the DataManager's stored load error or returns
 * row counts.
 */
#include "data/LoadAllTables.h"

#include "data/DataManager.h"
#include "data/MyData.h"

namespace game {

TableRowCounts LoadAllTables() {
    MyData::InitMyData();
    DataManager& manager = DataManager::Instance();
    if (manager.loadError()) throw *manager.loadError();
    return TableRowCounts::Of(manager);
}

}  // namespace game
