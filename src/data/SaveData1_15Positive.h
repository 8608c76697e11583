/*
 * Holds the fields of the previous save form and lists them by stored name for a visitor.
 * SaveData::Load has IOHelper fill one when the current form cannot be read, copies it member by
 * member into a SaveData, and drops it. It has no setters, events or repairs; those belong to the
 * record it is copied into.
 */
#pragma once
#include <string>
#include <vector>

#include "data/OnlineTimeLogdata.h"
#include "platform/time/DateTime.h"

namespace game {

// The record as the previous save version stored it: the current members without
// AllowUserConsent, foodstype and foodscount. Read only, to convert old files.
struct SaveData1_15Positive {
    // As in SaveData, entry i of a key list belongs to entry i of the list after it. Nothing here
    // checks the lengths; Load repairs the pairs after copying.
    std::vector<int> list_TrophyGet_levelid;
    std::vector<bool> list_TrophyGet_bool;
    std::vector<int> list_LevelStarCount_levelid;
    std::vector<int> list_LevelStarCount_count;
    OnlineTimeLogdata OnlineTimeLog;
    std::vector<int> list_trophytime_id;
    std::vector<int> list_trophytime_time;
    int nowSelectWeapon = 0;
    int lastTotalStar = 0;
    platform::DateTime gotDailyFreeGift;
    bool MuteBgm = false;
    bool MuteEffect = false;
    float BgmVolume = 0;
    float EffectVolume = 0;
    float SensitivityVolume = 0;
    int ResolutionVolume = 0;
    int language = 0;
    // A plain member here, where SaveData has a notifying property.
    int Money = 0;
    std::string PlayerName;
    int Country = 0;
    int NowRank = 0;
    std::string DeepLinkUri;
    // A plain vector, which Load wraps in a PList.
    std::vector<int> List_WeaponGot;
    int CompleteLevel = 0;
    int totalRank = 0;

    template <class V>
    void VisitMembers(V& v) {
        Visit(*this, v);
    }
    template <class V>
    void VisitMembers(V& v) const {
        Visit(*this, v);
    }

private:
    // Self is deduced as const or non-const, so one list serves both overloads above. A field
    // without a line here is never visited: it would keep its default, and the conversion would
    // copy that default.
    template <class Self, class V>
    static void Visit(Self& s, V& v) {
        v("list_TrophyGet_levelid", s.list_TrophyGet_levelid);
        v("list_TrophyGet_bool", s.list_TrophyGet_bool);
        v("list_LevelStarCount_levelid", s.list_LevelStarCount_levelid);
        v("list_LevelStarCount_count", s.list_LevelStarCount_count);
        v("OnlineTimeLog", s.OnlineTimeLog);
        v("list_trophytime_id", s.list_trophytime_id);
        v("list_trophytime_time", s.list_trophytime_time);
        v("nowSelectWeapon", s.nowSelectWeapon);
        v("lastTotalStar", s.lastTotalStar);
        v("gotDailyFreeGift", s.gotDailyFreeGift);
        v("MuteBgm", s.MuteBgm);
        v("MuteEffect", s.MuteEffect);
        v("BgmVolume", s.BgmVolume);
        v("EffectVolume", s.EffectVolume);
        v("SensitivityVolume", s.SensitivityVolume);
        v("ResolutionVolume", s.ResolutionVolume);
        v("language", s.language);
        v("Money", s.Money);
        v("PlayerName", s.PlayerName);
        v("Country", s.Country);
        v("NowRank", s.NowRank);
        v("DeepLinkUri", s.DeepLinkUri);
        v("List_WeaponGot", s.List_WeaponGot);
        v("CompleteLevel", s.CompleteLevel);
        v("totalRank", s.totalRank);
    }
};

}  // namespace game
