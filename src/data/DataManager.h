#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/MonoSingleton.h"
#include "data/DataLoadError.h"
#include "data/DataTable.h"
#include "data/EnemyData.h"
#include "data/LanguageData.h"
#include "data/ScendData.h"
#include "data/TableText.h"
#include "data/TrophyData.h"
#include "data/WeaponData.h"

namespace game {

// The header-driven tables: each field is matched to a record property by its header name.
// Loads its lists when created; a failure is kept in loadError() for whoever created it to report
// (the runner prints it once and stops), so it is not logged here as well.
class DataManager : public MonoSingleton<DataManager> {
public:
    std::vector<TrophyData> list_TrophyData;
    std::vector<WeaponData> list_WeaponData;
    std::vector<LanguageData> list_LanguageData;
    std::vector<ScendData> list_Scenedata;
    std::vector<EnemyData> list_Enemydata;

    void Awake() override;

    // Fills the five lists, in this order. Throws DataLoadError.
    void LoadLists();
    // The failure of the load at creation, if any.
    const std::optional<DataLoadError>& loadError() const { return loadError_; }

    // "Datas/" + name, split into keyed rows.
    static DataTable LoadData(const std::string& name);

    // Appends one T per row of the table named after T.
    template <class T>
    static void CreateData(std::vector<T>& list) {
        CreateData(LoadData(std::string(T::kTableName)), list);
    }
    template <class T>
    static void CreateData(const DataTable& table, std::vector<T>& list);

    // The text of `id` in the player's language; none when the language table is empty or has no
    // such id.
    std::optional<std::string> GetLocalText(std::string_view id) const;
    // The same for a given system-language code.
    std::optional<std::string> GetLocalText(std::string_view id, int language) const;

private:
    std::optional<DataLoadError> loadError_;
};

template <class T>
void DataManager::CreateData(const DataTable& table, std::vector<T>& list) {
    // The record's first property is its key: a header without it is not this table at all
    // (garbage, or another table's file).
    const std::string& key = T::Properties().properties().front().name;
    if (table.Column(key) < 0)
        throw DataLoadError(table.file(), 1, 0, "", "the header has no column \"" + key + "\"");
    std::vector<T> records;
    records.reserve(table.rows().size());
    for (const DataTable::Row& row : table.rows()) {
        T record;
        for (const auto& property : T::Properties().properties()) {
            auto field = row.fields.find(property.name);
            if (field == row.fields.end()) continue;
            if (auto problem = property.set(record, field->second))
                throw DataLoadError(table.file(), row.line, table.Column(property.name) + 1, property.name,
                                    *problem);
        }
        records.push_back(std::move(record));
    }
    // All or nothing: a bad row leaves the list as it was.
    list.insert(list.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
}

}  // namespace game
