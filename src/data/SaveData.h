#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/PropertyChanged.h"
#include "base/Signal.h"
#include "data/MyEnemyData.h"
#include "data/OnlineTimeLogdata.h"
#include "data/PList.h"
#include "platform/time/DateTime.h"

namespace game {

// The player's record: settings, money, profile, progress, trophies, bait and the event log's
// bookkeeping. One per process; loaded from the save file on first use and written back by
// SaveManager. Members are declared in the order they are stored. A member missing from a file
// keeps its zero value; the defaults of a new player come from GetDefaultSaveData.
class SaveData {
public:
    // The owned weapons are saved as soon as they change.
    SaveData();
    SaveData(const SaveData&) = default;
    SaveData& operator=(const SaveData&) = default;

    // Written only through SaveData2, which keeps each pair equal in length.
    std::vector<int> list_TrophyGet_levelid;
    std::vector<bool> list_TrophyGet_bool;
    std::vector<int> list_LevelStarCount_levelid;
    std::vector<int> list_LevelStarCount_count;
    OnlineTimeLogdata OnlineTimeLog;
    std::vector<int> list_trophytime_id;
    std::vector<int> list_trophytime_time;
    std::vector<MyEnemyData::Food> foodstype;
    std::vector<int> foodscount;
    int nowSelectWeapon = 0;
    int lastTotalStar = 0;
    platform::DateTime gotDailyFreeGift;  // zero value 0001-01-01T00:00:00
    bool MuteBgm = false;
    bool MuteEffect = false;
    float BgmVolume = 0;
    float EffectVolume = 0;
    float SensitivityVolume = 0;
    int AllowUserConsent = 0;  // 0 not asked, 1 agreed, -1 refused, 2 not applicable
    int ResolutionVolume = 0;
    int language = 0;  // a system-language code: English 10, Chinese 6, ...
    // Money, PlayerName, Country, NowRank: the notifying properties below.
    std::string DeepLinkUri;
    // List_WeaponGot: below.
    int CompleteLevel = 0;
    int totalRank = 0;
    bool LeftHanded = false;  // the battle screen's buttons mirrored for the left hand
    bool HintDone = false;    // the first hunt's hint was followed to a first hit: never shown again

    // Setters store the value, then notify PropertyChanged with the property's name, and only
    // when the value really changes.
    int Money() const { return money_; }
    void SetMoney(int value);
    const std::string& PlayerName() const { return playerName_; }
    void SetPlayerName(const std::string& value);
    int Country() const { return country_; }
    void SetCountry(int value);
    int NowRank() const { return nowRank_; }
    void SetNowRank(int value);

    PList<int>& List_WeaponGot() { return list_WeaponGot_; }
    const PList<int>& List_WeaponGot() const { return list_WeaponGot_; }

    void SetCompleteLevel(int levelid);

    // Makes the four pairs of parallel lists sound, as SaveData2 needs them: equal lengths (the
    // unpaired tail goes), each key once (later repeats go), food kinds among the three. Returns
    // what was dropped, one entry per fault; empty when all was sound.
    std::vector<std::string> DropUnsoundPairs();
    // Money below zero becomes 0 and can counts below zero become 0: one warning line each,
    // naming the file. Owned weapons the weapon table does not know (a table cut short) are
    // held back from play but kept for the file, and so is a selected weapon the table does not
    // know (a known one is used meanwhile): one warning line for both. A mended table brings
    // them back at the next start.
    void MendEconomy(const std::string& file);

    // What the file stores: the owned weapons in play followed by those held back, and the
    // selected weapon held back unless the player has chosen another since.
    std::vector<int> StoredWeaponGot() const;
    int StoredSelectWeapon() const;

    // (sender, property name); not stored.
    PropertyChangedEvent<SaveData> PropertyChanged;

    // The record, loaded from the save file (or converted, or started afresh) on first access.
    static SaveData& Instance();

    // What became of a save file this run could not read, for the player to be told once.
    enum class Unreadable { None, KeptAside, LeftInPlace };
    // The last load's outcome, cleared by taking it (and by ResetInstance).
    static Unreadable TakeUnreadableNotice();
    // A new player's record; it becomes the instance.
    static SaveData& GetDefaultSaveData();
    static bool HasInstance() { return instance != nullptr; }
    // Makes `record` the instance (the loader and tests).
    static SaveData& SetInstance(std::unique_ptr<SaveData> record);
    // Forgets the instance so the next access loads the file again (tests).
    static void ResetInstance();
    // Changes whenever the instance is replaced, so views built on the old one can tell.
    static uint64_t Generation() { return generation; }

    // Calls v(storedName, field) for every stored member in file order; the file format's
    // single source of truth.
    template <class V>
    void VisitMembers(V& v) {
        Visit(*this, v);
    }
    template <class V>
    void VisitMembers(V& v) const {
        Visit(*this, v);
    }

private:
    template <class Self, class V>
    static void Visit(Self& s, V& v);
    static void Load();

    int money_ = 0;
    std::string playerName_;
    int country_ = 0;
    int nowRank_ = 0;
    PList<int> list_WeaponGot_;
    std::vector<int> heldWeapons_;   // owned, unknown to this run's weapon table
    std::optional<int> heldSelect_;  // the stored selection, unknown to the table
    int selectStandIn_ = 0;          // the weapon used in its place

    static std::unique_ptr<SaveData> instance;
    static uint64_t generation;
    static inline Unreadable unreadable = Unreadable::None;
};

template <class Self, class V>
void SaveData::Visit(Self& s, V& v) {
    v("list_TrophyGet_levelid", s.list_TrophyGet_levelid);
    v("list_TrophyGet_bool", s.list_TrophyGet_bool);
    v("list_LevelStarCount_levelid", s.list_LevelStarCount_levelid);
    v("list_LevelStarCount_count", s.list_LevelStarCount_count);
    v("OnlineTimeLog", s.OnlineTimeLog);
    v("list_trophytime_id", s.list_trophytime_id);
    v("list_trophytime_time", s.list_trophytime_time);
    v("foodstype", s.foodstype);
    v("foodscount", s.foodscount);
    v("nowSelectWeapon", s.nowSelectWeapon);
    v("lastTotalStar", s.lastTotalStar);
    v("gotDailyFreeGift", s.gotDailyFreeGift);
    v("MuteBgm", s.MuteBgm);
    v("MuteEffect", s.MuteEffect);
    v("BgmVolume", s.BgmVolume);
    v("EffectVolume", s.EffectVolume);
    v("SensitivityVolume", s.SensitivityVolume);
    v("AllowUserConsent", s.AllowUserConsent);
    v("ResolutionVolume", s.ResolutionVolume);
    v("language", s.language);
    v("Money", s.money_);
    v("PlayerName", s.playerName_);
    v("Country", s.country_);
    v("NowRank", s.nowRank_);
    v("DeepLinkUri", s.DeepLinkUri);
    v("List_WeaponGot", s.list_WeaponGot_);
    v("CompleteLevel", s.CompleteLevel);
    v("totalRank", s.totalRank);
    v("LeftHanded", s.LeftHanded);
    v("HintDone", s.HintDone);
}

}  // namespace game
