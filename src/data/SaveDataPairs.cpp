// Keeps the record's paired lists sound when a file is read: SaveData2 builds its maps from them
// and refuses uneven pairs or repeated keys, which would make every later use of the maps fail.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/MyData.h"
#include "data/SaveData.h"
#include "platform/log/Log.h"

namespace game {

namespace {

// Drops values without a key (or keys without a value), then every later repeat of a key, and
// keys that `valid` refuses; says what went in `dropped`.
template <class KL, class VL, class Valid>
void KeepSoundPair(KL& keys, VL& values, const char* keyName, const char* valueName, Valid valid,
                   std::vector<std::string>& dropped) {
    if (keys.size() != values.size()) {
        // The shorter length wins and the message is built before the resize, while both sizes are
        // still known: 3 keys with 5 values report 2 unpaired entries of the value list.
        const size_t n = std::min(keys.size(), values.size());
        dropped.push_back(std::to_string(std::max(keys.size(), values.size()) - n) + " unpaired entries of " +
                          (keys.size() > n ? keyName : valueName));
        keys.resize(n);
        values.resize(n);
    }
    std::set<int> seen;
    KL k;
    VL v;
    // Sound pairs are copied out rather than bad ones erased, so i stays the position in the list
    // as read and the first of several equal keys wins. Keys [4, 7, 4] with values [1, 0, 1]
    // become [4, 7] and [1, 0], and position 2 is reported as a repeat.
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
    // Level and trophy ids are not checked against any table here; only food kinds have a range to
    // meet.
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

void SaveData::MendEconomy(const std::string& file) {
    if (money_ < 0) {
        platform::Log::Warning("save file " + file + ": Money " + std::to_string(money_) +
                               " is below zero; 0 is used");
        // Written to the field directly, not through SetMoney, so no PropertyChanged is raised.
        money_ = 0;
    }
    // With no weapon table loaded every owned weapon would look unknown and be taken out of play,
    // so the check waits for a table with rows.
    if (!MyData::myweapondatas.empty()) {
        auto known = [](int id) { return MyData::GetMyWeaponDataByID(id) != nullptr; };
        std::vector<int> keep;
        // Order is kept on both sides: owned [1, 8, 2] with a table that knows 1 and 2 gives keep
        // [1, 2] and heldWeapons_ [8].
        for (int id : list_WeaponGot_) (known(id) ? keep : heldWeapons_).push_back(id);
        std::string held;
        for (int id : heldWeapons_) held += (held.empty() ? "" : ", ") + std::to_string(id);
        if (!heldWeapons_.empty()) list_WeaponGot_ = PList<int>(keep);
        if (!known(nowSelectWeapon)) {
            heldSelect_ = nowSelectWeapon;
            selectStandIn_ = keep.empty() ? 0 : keep.front();
            nowSelectWeapon = selectStandIn_;
        }
        if (!held.empty() || heldSelect_) {
            std::string what = "save file " + file + ": ";
            if (!held.empty())
                what += std::string("List_WeaponGot holds ") +
                        (heldWeapons_.size() > 1 ? "weapons " : "weapon ") + held;
            if (heldSelect_)
                what += std::string(held.empty() ? "" : " and ") + "nowSelectWeapon is " +
                        std::to_string(*heldSelect_);
            platform::Log::Warning(what +
                                   ", which the weapon table does not know; kept in the save but left out of "
                                   "play until the table has them (weapon " +
                                   std::to_string(nowSelectWeapon) + " is selected meanwhile)");
        }
    }
    // The entry stays with count 0 instead of being removed, which keeps foodscount as long as
    // foodstype. SaveData2 copies the counts when it is built, so a view made before this step
    // would still hold the negative number.
    for (size_t i = 0; i < foodscount.size(); ++i)
        if (foodscount[i] < 0) {
            platform::Log::Warning("save file " + file + ": foodscount[" + std::to_string(i) +
                                   "] = " + std::to_string(foodscount[i]) + " is below zero; 0 is used");
            foodscount[i] = 0;
        }
}

// A held weapon may have been gained again during play, so ids already in the list are skipped.
// Held ones go to the end: [1, 8, 2] with 8 held is stored as [1, 2, 8].
std::vector<int> SaveData::StoredWeaponGot() const {
    std::vector<int> out(list_WeaponGot_.begin(), list_WeaponGot_.end());
    for (int id : heldWeapons_)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}

int SaveData::StoredSelectWeapon() const {
    return heldSelect_ && nowSelectWeapon == selectStandIn_ ? *heldSelect_ : nowSelectWeapon;
}

}  // namespace game
