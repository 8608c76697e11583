#include "FuzzTargets.h"
#include "Guard.h"
#include "data/ConfigManager.h"
#include "data/DataManager.h"
#include "data/DataTable.h"
#include "data/IOHelper.h"
#include "data/MyData.h"
#include "data/ReadCSV.h"
#include "data/SaveData.h"
#include "data/SaveData1_15Positive.h"
#include "data/SaveData2.h"
#include "services/DeploymentSettings.h"

namespace fuzz {

// The first byte picks the table; the rest is its text.
int Tables(const uint8_t* data, size_t size) {
    // Without a first byte there is no table to pick, and size - 1 would wrap to a huge length.
    if (size == 0) return 0;
    const std::string text = Text(data + 1, size - 1);
    return Guard([&] {
        // Remainders 0 to 3 go to the splitter and the positional parsers, 4 to 8 to the
        // header-driven lists. A first byte of 10 gives 1, the positional enemy table.
        switch (data[0] % 9) {
            case 0:
                game::ReadCSV::Read(text);
                break;
            case 1:
                game::MyData::ParseEnemyTable(text, "EnemyData");
                break;
            case 2:
                game::MyData::ParseSceneTable(text, "ScendData");
                break;
            case 3:
                game::MyData::ParseWeaponTable(text, "WeaponData");
                break;
            case 4: {
                std::vector<game::TrophyData> l;
                game::DataManager::CreateData(game::DataTable::Parse(text, "TrophyData"), l);
                break;
            }
            case 5: {
                std::vector<game::WeaponData> l;
                game::DataManager::CreateData(game::DataTable::Parse(text, "WeaponData"), l);
                break;
            }
            case 6: {
                std::vector<game::LanguageData> l;
                game::DataManager::CreateData(game::DataTable::Parse(text, "LanguageData"), l);
                break;
            }
            case 7: {
                std::vector<game::ScendData> l;
                game::DataManager::CreateData(game::DataTable::Parse(text, "ScendData"), l);
                break;
            }
            default: {
                std::vector<game::EnemyData> l;
                game::DataManager::CreateData(game::DataTable::Parse(text, "EnemyData"), l);
                break;
            }
        }
    });
}

// The decoded record's JSON, read as the current and the previous version, then used the way
// the game uses it: the map views and the food list.
int Save(const uint8_t* data, size_t size) {
    const std::string text = Text(data, size);
    // Has its own Guard so that a refusal by the older format does not stop the same text from
    // being tried as the current one.
    Guard([&] { game::IOHelper::GetDataFromText<game::SaveData1_15Positive>(text); });
    return Guard([&] {
        auto r = game::IOHelper::GetDataFromText<game::SaveData>(text);
        if (!r) return;
        r->DropUnsoundPairs();  // as loading does
        // Dropped before the new record is installed, so that views left from an earlier input are
        // not used with it.
        game::SaveData2::ResetInstance();
        // The record is moved out of r here; use the returned reference from now on.
        game::SaveData& record = game::SaveData::SetInstance(std::move(r));
        // Guard would take an exception from here as a refusal. Once the record has been accepted,
        // a failure in its views is a defect, so it is turned into an abort.
        try {
            auto& views = game::SaveData2::Instance();  // a loaded record always has usable views
            std::vector<game::MyEnemyData::Food> held;
            // The keys are copied first because the calls below may change the map that Food()
            // exposes.
            for (const auto& [food, count] : views.Food()) held.push_back(food);
            for (auto food : held) views.AddFoods(food);
            for (auto food : held) views.ReduceFoods(food);
            views.SetLevelStarCount(1, 3);
        } catch (const std::exception&) {
            std::abort();
        }
        // What is written reads back as the same record.
        const std::string stored = game::IOHelper::SerializeObject(record);
        auto again = game::IOHelper::DeserializeObject<game::SaveData>(stored);
        if (!again || game::IOHelper::SerializeObject(*again) != stored) std::abort();
        game::SaveData2::ResetInstance();
        game::SaveData::ResetInstance();
    });
}

// The configuration and the deployment settings are read at start-up outside any catch: a
// refusal is a logged line and an empty result, never a throw.
int Config(const uint8_t* data, size_t size) {
    return MustNotThrow([&] {
        game::ConfigManager c;
        c.loadText(Text(data, size), "fuzz");
    });
}

int Settings(const uint8_t* data, size_t size) {
    return MustNotThrow([&] {
        auto& s = game::DeploymentSettings::Instance();
        s.Clear();
        s.LoadText(Text(data, size), "fuzz");
        s.Clear();
    });
}

}  // namespace fuzz
