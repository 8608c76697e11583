// Keeps the record's paired lists sound when a file is read: SaveData2 builds its maps from them
// and refuses uneven pairs or repeated keys, which would make every later use of the maps fail.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/SaveData.h"

namespace game {

namespace {

// Drops values without a key (or keys without a value), then every later repeat of a key, and
// keys that `valid` refuses; says what went in `dropped`.
template <class KL, class VL, class Valid>
void KeepSoundPair(KL& keys, VL& values, const char* keyName, const char* valueName, Valid valid,
                   std::vector<std::string>& dropped) {
    if (keys.size() != values.size()) {
        const size_t n = std::min(keys.size(), values.size());
        dropped.push_back(std::to_string(std::max(keys.size(), values.size()) - n) + " unpaired entries of " +
                          (keys.size() > n ? keyName : valueName));
        keys.resize(n);
        values.resize(n);
    }
    std::set<int> seen;
    KL k;
    VL v;
    for (size_t i = 0; i < keys.size(); ++i) {
        const int key = static_cast<int>(keys[i]);
        if (!valid(key)) {
            dropped.push_back(std::string(keyName) + "[" + std::to_string(i) + "] = " + std::to_string(key) +
                              ", not a known kind");
        } else if (!seen.insert(key).second) {
            dropped.push_back(std::string(keyName) + "[" + std::to_string(i) + "] = " + std::to_string(key) +
                              ", a repeat");
        } else {
            k.push_back(keys[i]);
            v.push_back(values[i]);
        }
    }
    keys = std::move(k);
    values = std::move(v);
}

}  // namespace

std::vector<std::string> SaveData::DropUnsoundPairs() {
    std::vector<std::string> dropped;
    auto any = [](int) { return true; };
    KeepSoundPair(list_TrophyGet_levelid, list_TrophyGet_bool, "list_TrophyGet_levelid",
                  "list_TrophyGet_bool", any, dropped);
    KeepSoundPair(list_LevelStarCount_levelid, list_LevelStarCount_count, "list_LevelStarCount_levelid",
                  "list_LevelStarCount_count", any, dropped);
    KeepSoundPair(list_trophytime_id, list_trophytime_time, "list_trophytime_id", "list_trophytime_time", any,
                  dropped);
    KeepSoundPair(
        foodstype, foodscount, "foodstype", "foodscount",
        [](int kind) {
            return kind >= static_cast<int>(MyEnemyData::Food::can_fish) &&
                   kind <= static_cast<int>(MyEnemyData::Food::can_mutton);
        },
        dropped);
    return dropped;
}

}  // namespace game
