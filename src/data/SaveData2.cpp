/*
 * Keeps key-to-value maps in step with the record's parallel lists. The constructor fills the maps
 * from the lists; after that each setter changes a map and its two lists in one call, then asks
 * for a save unless told not to. The view points straight at the record, so callers should fetch
 * it through Instance, which rebuilds it once the record's generation has moved on. Only food
 * changes raise datachangeevents.
 */
#include "data/SaveData2.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/SaveManager.h"

namespace game {

std::unique_ptr<SaveData2> SaveData2::instance;

namespace {

// The lists are matched by index, so unequal lengths are refused before the loop, and a failed
// emplace means the key was already there. Keys [3, 5] with values [1, 2] become {3: 1, 5: 2};
// keys [3, 3] throw.
template <class K, class V, class KL, class VL>
std::map<K, V> BuildMap(const KL& keys, const VL& values, const char* keyName, const char* valueName) {
    if (keys.size() != values.size())
        throw std::runtime_error(std::string("SaveData2: ") + keyName + " has " +
                                 std::to_string(keys.size()) + " entries but " + valueName + " has " +
                                 std::to_string(values.size()));
    std::map<K, V> map;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!map.emplace(static_cast<K>(keys[i]), static_cast<V>(values[i])).second)
            throw std::runtime_error(std::string("SaveData2: key ") +
                                     std::to_string(static_cast<int>(keys[i])) + " occurs twice in " +
                                     keyName);
    }
    return map;
}

// Map and list hold the same keys, so a key found in the map has a valid position in keys. With
// keys [3, 5] and values [1, 2], setting 5 to 3 gives values [1, 3]; setting 9 to 1 appends to
// both lists.
template <class K, class V, class KL, class VL>
void SetPair(std::map<K, V>& map, KL& keys, VL& values, K key, V value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = value;
        auto pos = std::find(keys.begin(), keys.end(), key) - keys.begin();
        values[static_cast<size_t>(pos)] = value;
    } else {
        map.emplace(key, value);
        keys.push_back(key);
        values.push_back(value);
    }
}

}  // namespace

SaveData2::SaveData2(SaveData& r)
    : record_(&r),
      generation_(SaveData::Generation()),
      _list_TrophyGet(BuildMap<int, bool>(r.list_TrophyGet_levelid, r.list_TrophyGet_bool,
                                          "list_TrophyGet_levelid", "list_TrophyGet_bool")),
      _list_LevelStarCount(BuildMap<int, int>(r.list_LevelStarCount_levelid, r.list_LevelStarCount_count,
                                              "list_LevelStarCount_levelid", "list_LevelStarCount_count")),
      _trophytime(BuildMap<int, int>(r.list_trophytime_id, r.list_trophytime_time, "list_trophytime_id",
                                     "list_trophytime_time")),
      _foods(BuildMap<MyEnemyData::Food, int>(r.foodstype, r.foodscount, "foodstype", "foodscount")) {}

SaveData2& SaveData2::Instance() {
    SaveData& record = SaveData::Instance();  // may load the file, which may replace the record
    if (!instance || instance->generation_ != SaveData::Generation()) {
        Signal<> keep;
        // The signal is carried over to the new view; otherwise its listeners would miss food
        // changes once the record is replaced.
        if (instance) keep = instance->datachangeevents;
        instance.reset();
        instance.reset(new SaveData2(record));
        instance->datachangeevents = keep;
    }
    return *instance;
}

void SaveData2::ResetInstance() { instance.reset(); }

void SaveData2::SetTrophyGet(int levelid, bool get) {
    SetPair(_list_TrophyGet, record_->list_TrophyGet_levelid, record_->list_TrophyGet_bool, levelid, get);
    SaveManager::ScheduleSave();
}

void SaveData2::SetLevelStarCount(int levelid, int starCount) {
    SetPair(_list_LevelStarCount, record_->list_LevelStarCount_levelid, record_->list_LevelStarCount_count,
            levelid, starCount);
    SaveManager::ScheduleSave();
}

void SaveData2::SetTrophyTime(int trophyid, int time, bool saveNow) {
    SetPair(_trophytime, record_->list_trophytime_id, record_->list_trophytime_time, trophyid, time);
    if (saveNow) SaveManager::ScheduleSave();
}

// A kind may be present with count 0, since MendEconomy zeroes negative counts but keeps their
// entries; it then rises to 1 without a second key being pushed.
void SaveData2::AddFoods(MyEnemyData::Food food) {
    auto& types = record_->foodstype;
    auto& counts = record_->foodscount;
    auto it = _foods.find(food);
    if (it != _foods.end()) {
        ++it->second;
        counts[static_cast<size_t>(std::find(types.begin(), types.end(), food) - types.begin())] = it->second;
    } else {
        _foods.emplace(food, 1);
        types.push_back(food);
        counts.push_back(1);
    }
    SaveManager::ScheduleSave();
    datachangeevents.Invoke();
}

void SaveData2::ReduceFoods(MyEnemyData::Food food) {
    auto it = _foods.find(food);
    if (it == _foods.end() || it->second <= 0) return;
    auto& types = record_->foodstype;
    auto& counts = record_->foodscount;
    auto pos = std::find(types.begin(), types.end(), food) - types.begin();
    --it->second;
    counts[static_cast<size_t>(pos)] = it->second;
    // A used-up kind leaves the map and the same position of both lists, so the rest stay aligned:
    // types [can_fish, can_mutton] with counts [1, 4] become [can_mutton] and [4].
    if (it->second == 0) {
        _foods.erase(it);
        types.erase(types.begin() + pos);
        counts.erase(counts.begin() + pos);
    }
    SaveManager::ScheduleSave();
    datachangeevents.Invoke();
}

}  // namespace game
