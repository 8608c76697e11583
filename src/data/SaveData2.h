#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "base/Signal.h"
#include "data/MyEnemyData.h"

namespace game {

class SaveData;

// Key-to-value views of the record's four pairs of parallel lists, and the only writer of those
// lists: every change goes to the map and to both lists, so each pair stays equal in length.
class SaveData2 {
public:
    // Built from the record on first use (and again if the record itself was replaced). Throws
    // std::runtime_error when a pair of lists differs in length or a key occurs twice.
    static SaveData2& Instance();
    static void ResetInstance();  // tests

    const std::map<int, bool>& List_TrophyGet() const { return _list_TrophyGet; }
    const std::map<int, int>& List_LevelStarCount() const { return _list_LevelStarCount; }
    const std::map<int, int>& Trophytime() const { return _trophytime; }
    const std::map<MyEnemyData::Food, int>& Food() const { return _foods; }

    void SetTrophyGet(int levelid, bool get);
    void SetLevelStarCount(int levelid, int starCount);  // replaces, higher or lower
    // `saveNow` false: the charging clock's tick, which rides with the next save rather than
    // writing the file every second.
    void SetTrophyTime(int trophyid, int time, bool saveNow = true);
    void AddFoods(MyEnemyData::Food food);
    void ReduceFoods(MyEnemyData::Food food);  // nothing unless one is held

    // Raised after every change of the food map.
    Signal<> datachangeevents;

private:
    explicit SaveData2(SaveData& record);

    SaveData* record_;
    uint64_t generation_;
    std::map<int, bool> _list_TrophyGet;
    std::map<int, int> _list_LevelStarCount;
    std::map<int, int> _trophytime;
    std::map<MyEnemyData::Food, int> _foods;

    static std::unique_ptr<SaveData2> instance;
};

}  // namespace game
