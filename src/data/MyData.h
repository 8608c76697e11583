#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "data/MyEnemyData.h"
#include "data/MySceneData.h"
#include "data/MyWeaponData.h"

namespace game {

// The positional tables: animals, levels and weapons read by column position. Loaded once per
// process; the level list grows by generated blocks of 30 when a level beyond it is asked for.
// Records live here for the whole run; callers keep references (the level list is a deque so
// that growing it never moves a level).
class MyData {
public:
    static inline std::vector<MyEnemyData> myenemydatas;
    static inline std::deque<MySceneData> myscenedatas;
    static inline std::vector<MyWeaponData> myweapondatas;

    // Loads "Datas/EnemyData", "Datas/ScendData" and "Datas/WeaponData"; does nothing once loaded.
    // Throws DataLoadError; a failed load leaves all three tables as they were.
    static void InitMyData();
    static bool IsLoaded() { return loaded_; }
    // Forgets every table (tests and benchmarks load again with other files).
    static void Reset();

    static const MyEnemyData* GetEnemyDataByID(int id);
    static int EnemyMaxID();
    static int EnemyMaxCount() { return static_cast<int>(myenemydatas.size()); }

    // Level `id` (1-based, by position). Throws GameError "id is 0" for 0.
    static MySceneData& GetSceneDataByID(int id);
    // The money a level's animals bring on average: `count` draws among the animals with
    // atk <= `atkMax`, each as likely as the next; a bird drawn adds nothing (the spawner skips
    // it). 0 when no animal qualifies.
    static double ExpectedAnimalMoney(int atkMax, int count);
    // The least a generated level asks for, in animals of the field's average worth. The table's
    // early rows ask for one or two kills; a level derived from one of them would be as easy again
    // 30 levels on, so past the table every level asks for about as much as its hardest rows.
    static constexpr double kGeneratedPassAnimals = 2.7;
    static int SceneDataMaxID() { return static_cast<int>(myscenedatas.size()); }

    static const MyWeaponData* GetMyWeaponDataByID(int id);
    static int WeaponMaxID();

    // The row parsers behind InitMyData; `file` names the table in errors.
    static std::vector<MyEnemyData> ParseEnemyTable(std::string_view text, const std::string& file);
    static std::vector<MySceneData> ParseSceneTable(std::string_view text, const std::string& file);
    static std::vector<MyWeaponData> ParseWeaponTable(std::string_view text, const std::string& file);

private:
    static void AppendGeneratedLevels();
    static inline bool loaded_ = false;
};

}  // namespace game
