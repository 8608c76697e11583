/*
 * Owns the one live save record and decides what it is built from. Instance loads on first use: a
 * missing file gives a default record, otherwise the file is read in the current form, then in the
 * older form, and if both fail it is set aside and play starts afresh. Each of those paths ends in
 * SetInstance, which swaps the shared record and raises the generation. Once a record is live, its
 * setters store a changed value, schedule a save and then tell observers. Copies of a damaged file
 * have to be made before a save overwrites it.
 */
#include "data/SaveData.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "data/GameDefines.h"
#include "data/IOHelper.h"
#include "data/SaveData1_15Positive.h"
#include "data/SaveManager.h"
#include "platform/io/File.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"

namespace game {

using platform::Log;

std::unique_ptr<SaveData> SaveData::instance;
// Goes up whenever the record is replaced or dropped, so a holder of an earlier reference can tell
// that it is stale.
uint64_t SaveData::generation = 0;

namespace {

bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Sixteen characters without colons or spaces, fit for a file name. It is exact only to the
// second, so callers must handle clashes themselves.
std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves an unreadable save file aside, beside the save, so nothing the player had is lost.
// Returns the new path, or an empty text when it could not be kept.
std::string KeepAside(const std::string& file, std::string& error) {
    std::string aside = file + ".damaged-" + UtcStamp();
    // A second file set aside within the same second ends in "-2", the next in "-3", so an earlier
    // copy is not overwritten.
    for (int n = 2; platform::File::IsPresent(aside); ++n)
        aside = file + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    if (platform::File::Move(file, aside, &error)) return aside;
    // A move can fail where a copy works (the save itself being a mount point, say).
    std::string readError;
    auto bytes = platform::File::ReadAllText(file, &readError);
    // On this route the original stays where it was, and the caller's next save replaces it.
    // `error` still holds the move's failure, so success is judged by the returned path alone.
    if (bytes && platform::File::WriteAllTextAtomic(aside, *bytes, &readError)) return aside;
    error += "; copying failed too: " + readError;
    return {};
}

// A file whose paired lists were unsound: the original is copied aside, what was dropped is
// said once, and the rest (money, progress) plays on.
void ReportDropped(const std::string& file, const std::vector<std::string>& dropped) {
    // Copies rather than moves, because the file remains the player's save. The bytes come from
    // disk, so this must run before the repaired record is saved. A failed copy is only logged and
    // loading goes on.
    if (dropped.empty()) return;
    std::string what;
    for (const auto& d : dropped) what += (what.empty() ? "" : "; ") + d;
    std::string aside = file + ".damaged-" + UtcStamp();
    for (int n = 2; platform::File::IsPresent(aside); ++n)
        aside = file + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    std::string error;
    auto bytes = platform::File::ReadAllText(file, &error);
    const bool kept = bytes && platform::File::WriteAllTextAtomic(aside, *bytes, &error);
    Log::Warning("save file " + file + ": dropped what did not pair up (" + what + "); " +
                 (kept ? "the file as it was is kept as " + aside : "could not keep a copy: " + error));
}

}  // namespace

// Assigning another PList later replaces the elements but keeps these observers. Clear and writes
// through operator[] bypass them, so such edits schedule no save.
SaveData::SaveData() {
    list_WeaponGot_.OnInsert.Add(
        [](PList<int>&, const PListEventArgs<int>&) { SaveManager::ScheduleSave(); });
    list_WeaponGot_.OnDelete.Add(
        [](PList<int>&, const PListEventArgs<int>&) { SaveManager::ScheduleSave(); });
}

// An unchanged value neither saves nor notifies. The field is set before observers run, so they
// read the new value.
void SaveData::SetMoney(int value) {
    if (money_ == value) return;
    money_ = value;
    SaveManager::ScheduleSave();
    PropertyChanged.Invoke(this, "Money");
}

void SaveData::SetPlayerName(const std::string& value) {
    if (playerName_ == value) return;
    playerName_ = value;
    SaveManager::ScheduleSave();
    PropertyChanged.Invoke(this, "PlayerName");
}

void SaveData::SetCountry(int value) {
    if (country_ == value) return;
    country_ = value;
    SaveManager::ScheduleSave();
    PropertyChanged.Invoke(this, "Country");
}

void SaveData::SetNowRank(int value) {
    if (nowRank_ == value) return;
    nowRank_ = value;
    SaveManager::ScheduleSave();
    PropertyChanged.Invoke(this, "NowRank");
}

// Stores whatever it is given, even a lower level than before, and raises no PropertyChanged.
void SaveData::SetCompleteLevel(int levelid) {
    CompleteLevel = levelid;
    SaveManager::ScheduleSave();
    Log::Info("set level id : " + std::to_string(levelid));
}

// Destroys the previous record, so references from Instance die here. `record` must not be null,
// since it is dereferenced on return.
SaveData& SaveData::SetInstance(std::unique_ptr<SaveData> record) {
    instance = std::move(record);
    ++generation;
    return *instance;
}

// Saves nothing; the next Instance call loads from disk again.
void SaveData::ResetInstance() {
    instance.reset();
    unreadable = Unreadable::None;
    ++generation;
}

SaveData& SaveData::GetDefaultSaveData() {
    // "1", a digit 5-9, four digits 0-9: a number from 150000 to 199999.
    std::string digits = "1" + std::to_string(platform::Random::Range(5, 10));
    for (int i = 0; i < 4; ++i) digits += std::to_string(platform::Random::Range(0, 10));

    auto r = std::make_unique<SaveData>();
    r->MuteBgm = false;
    r->MuteEffect = false;
    r->BgmVolume = 1.0f;
    r->EffectVolume = 1.0f;
    r->SensitivityVolume = 1.0f;
    r->SetMoney(3000);
    r->SetPlayerName("Player" + digits);
    r->SetCountry(0);
    r->list_WeaponGot_ = PList<int>();
    r->nowSelectWeapon = 0;
    r->CompleteLevel = 0;
    r->SetNowRank(std::stoi(digits));
    r->OnlineTimeLog = OnlineTimeLogdata{};
    // Reads the rank set just above: digits "170429" give rank 170429 and a total of 170434.
    r->totalRank = r->NowRank() + 5;
    r->lastTotalStar = 0;
    r->DeepLinkUri.clear();
    r->gotDailyFreeGift = platform::DateTime::Make(2020, 1, 1);
    r->language = 10;  // English
    return SetInstance(std::move(r));
}

// Reading the notice clears it, so it is reported once.
SaveData::Unreadable SaveData::TakeUnreadableNotice() { return std::exchange(unreadable, Unreadable::None); }

SaveData& SaveData::Instance() {
    if (!instance) Load();
    return *instance;
}

void SaveData::Load() {
    const std::string file = GameDefines::SAVEDATA_FILENAME();
    if (!platform::File::IsPresent(file)) {
        // A new player; SaveManager writes the record at the next save moment.
        GetDefaultSaveData();
        return;
    }

    std::string currentError;
    try {
        std::vector<std::string> missing;
        auto record = IOHelper::GetData<SaveData>(file, &missing);
        // Thrown into the catch below, so an empty file takes the same route as an unreadable one.
        if (!record) throw SaveFileError(file + ": the file is empty");
        SetInstance(std::move(record));
        if (Has(missing, "foodscount")) {
            Log::Info("更新旧的数据格式1");
            instance->foodscount.clear();
        }
        if (Has(missing, "foodstype")) instance->foodstype.clear();
        ReportDropped(file, instance->DropUnsoundPairs());
        instance->MendEconomy(file);
        return;
    } catch (const std::exception& e) {
        currentError = e.what();
    }

    std::string oldError;
    try {
        auto old = IOHelper::GetData<SaveData1_15Positive>(file);
        if (!old) throw SaveFileError(file + ": the file is empty");
        // Built apart and installed last, so a failure midway leaves no half-converted record
        // behind.
        auto r = std::make_unique<SaveData>();
        // Direct copies: nobody observes the new record yet, and none should be told.
        r->MuteBgm = old->MuteBgm;
        r->MuteEffect = old->MuteEffect;
        r->BgmVolume = old->BgmVolume;
        r->EffectVolume = old->EffectVolume;
        r->SensitivityVolume = old->SensitivityVolume;
        r->ResolutionVolume = old->ResolutionVolume;
        r->language = old->language;
        r->money_ = old->Money;
        r->playerName_ = old->PlayerName;
        r->country_ = old->Country;
        r->nowRank_ = old->NowRank;
        r->list_TrophyGet_levelid = old->list_TrophyGet_levelid;
        r->list_TrophyGet_bool = old->list_TrophyGet_bool;
        r->list_LevelStarCount_levelid = old->list_LevelStarCount_levelid;
        r->list_LevelStarCount_count = old->list_LevelStarCount_count;
        r->DeepLinkUri = old->DeepLinkUri;
        r->OnlineTimeLog = old->OnlineTimeLog;
        r->list_trophytime_id = old->list_trophytime_id;
        r->list_trophytime_time = old->list_trophytime_time;
        r->list_WeaponGot_ = PList<int>(old->List_WeaponGot);
        r->nowSelectWeapon = old->nowSelectWeapon;
        r->CompleteLevel = old->CompleteLevel;
        r->totalRank = old->totalRank;
        r->lastTotalStar = old->lastTotalStar;
        r->gotDailyFreeGift = old->gotDailyFreeGift;
        r->AllowUserConsent = 0;
        r->foodstype.clear();
        r->foodscount.clear();
        ReportDropped(file, r->DropUnsoundPairs());
        r->MendEconomy(file);
        SetInstance(std::move(r));
        // Written at once, so the next start finds the current form.
        SaveManager::Save();
        Log::Info("更新旧的数据格式2");
        return;
    } catch (const std::exception& e) {
        oldError = e.what();
    }

    // Neither form reads: keep the file for whoever can rescue it and start a new record.
    std::string moveError;
    std::string aside = KeepAside(file, moveError);
    if (!aside.empty()) {
        Log::Error("save file " + file + " cannot be read (" + currentError + "; as the previous version: " +
                   oldError + "); kept it as " + aside + " and started a new record");
        unreadable = Unreadable::KeptAside;
        GetDefaultSaveData();
        SaveManager::Save();
    } else {
        Log::Error("save file " + file + " cannot be read (" + currentError + ") and cannot be kept aside (" +
                   moveError + "); playing on a new record that will not be saved this run");
        // Must come before GetDefaultSaveData, whose setters schedule saves that could overwrite
        // the file left in place.
        SaveManager::HoldSaves("the unreadable save file " + file + " could not be kept aside");
        unreadable = Unreadable::LeftInPlace;
        GetDefaultSaveData();
    }
}

}  // namespace game
