/*
 * Loads the record lists at creation and finds localised text in them. Awake turns a DataLoadError
 * into a stored value; lists loaded before the failing table stay filled. A text is found by id,
 * then its column is picked by language code.
 */
#include "data/DataManager.h"

#include "data/PlayerLanguage.h"
#include "platform/log/Log.h"

namespace game {

namespace {

// System-language codes of the display languages.
enum LanguageCode {
    kArabic = 1,
    kChinese = 6,
    kGerman = 15,
    kJapanese = 22,
    kKorean = 23,
    kPortuguese = 28,
    kRussian = 30,
    kChineseSimplified = 40,
};

// Both Chinese codes share one column, and a code not listed here falls back to English. The
// reference points into d.
const std::string& Column(const LanguageData& d, int language) {
    switch (language) {
        case kArabic:
            return d.Arabic;
        case kChinese:
        case kChineseSimplified:
            return d.Chinese;
        case kGerman:
            return d.Germany;
        case kJapanese:
            return d.Japanese;
        case kKorean:
            return d.Korean;
        case kPortuguese:
            return d.Portugal;
        case kRussian:
            return d.Russian;
        default:
            return d.English;
    }
}

}  // namespace

void DataManager::Awake() {
    try {
        LoadLists();
    } catch (const DataLoadError& e) {
        loadError_ = e;
    }
}

// CreateData appends, so a second call would add every record again unless the lists are cleared
// first.
void DataManager::LoadLists() {
    CreateData(list_TrophyData);
    CreateData(list_WeaponData);
    CreateData(list_LanguageData);
    CreateData(list_Scenedata);
    CreateData(list_Enemydata);
}

DataTable DataManager::LoadData(const std::string& name) {
    const std::string path = "Datas/" + name;
    return DataTable::Parse(TableText::Load(path), path);
}

std::optional<std::string> DataManager::GetLocalText(std::string_view id) const {
    return GetLocalText(id, PlayerLanguage());
}

std::optional<std::string> DataManager::GetLocalText(std::string_view id, int language) const {
    // An empty list returns without the warning below, which would otherwise be logged for every
    // lookup.
    if (list_LanguageData.empty()) return std::nullopt;
    for (const LanguageData& d : list_LanguageData)
        if (d.Id == id) return Column(d, language);
    platform::Log::Warning("no text with id " + std::string(id));
    return std::nullopt;
}

}  // namespace game
