// One save and one load of a well-advanced player: 200 levels of stars, a few trophies, weapons
// and foods, and a day of online-time entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/GameDefines.h"
#include "data/IOHelper.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "data/SaveManager.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

namespace {

using namespace game;

struct Folder {
    std::string dir;
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ts-bench-save-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        platform::Paths::SetPersistentDataPath(dir);
        IOHelper::CreateDirectory(GameDefines::SAVEDATA_DIRECTORY());
        platform::Log::SetEnabled(false);
        SaveData& r = SaveData::GetDefaultSaveData();
        SaveData2& v = SaveData2::Instance();
        for (int level = 1; level <= 200; ++level) v.SetLevelStarCount(level, level % 4);
        for (int t = 1; t <= 20; ++t) {
            v.SetTrophyGet(t * 10, t % 2 == 0);
            v.SetTrophyTime(t * 10, 600 + t);
        }
        for (int w = 0; w < 12; ++w) r.List_WeaponGot().Add(w);
        v.AddFoods(MyEnemyData::Food::can_fish);
        for (int i = 0; i < 24; ++i)
            r.OnlineTimeLog.time_log_list.push_back(
                {{"start", 1700000000 + i * 60}, {"end", 1700000050 + i * 60}});
        r.SetMoney(1234567);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
};

Folder& TheFolder() {
    static Folder f;
    return f;
}

void BM_Save(benchmark::State& state) {
    TheFolder();
    for (auto _ : state) {
        SaveManager::Save();
        benchmark::DoNotOptimize(SaveManager::Flush());
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(GameDefines::SAVEDATA_FILENAME()));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// What a save moment costs the frame now that the worker writes: taking the record for it.
// (The waiting write is replaced each time, so the worker does not pile up.)
void BM_SaveMoment(benchmark::State& state) {
    TheFolder();
    auto& log = SaveData::Instance().OnlineTimeLog.time_log_list;
    log.resize(static_cast<size_t>(state.range(0)), {{"start", 1700000000}, {"end", 1700000050}});
    for (auto _ : state) benchmark::DoNotOptimize(SaveManager::Save());
    SaveManager::Flush();
    log.resize(24);
}
BENCHMARK(BM_SaveMoment)->Arg(24)->Arg(1440)->Unit(benchmark::kMicrosecond);

// The same without the disk: JSON, AES and Base64 only.
void BM_Encode(benchmark::State& state) {
    TheFolder();
    const SaveData& r = SaveData::Instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            IOHelper::RijndaelEncrypt(IOHelper::SerializeObject(r), "0123456789abcdef0123456789abcdef"));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    TheFolder();
    SaveManager::Save();
    const std::string file = GameDefines::SAVEDATA_FILENAME();
    for (auto _ : state) {
        auto r = IOHelper::GetData<SaveData>(file);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
