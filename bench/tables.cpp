// Cost of loading the game's tables from assets/ (file read, split, parse), as at start-up.
#include <benchmark/benchmark.h>

#include "data/DataManager.h"
#include "data/MyData.h"
#include "data/ReadCSV.h"
#include "data/TableText.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

namespace {

void UseSourceAssets() {
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    platform::Log::SetConsole(false);  // the level generator logs each block
}

// Everything the game loads at start: the three positional tables and the five header-driven lists.
void BM_LoadAllTables(benchmark::State& state) {
    UseSourceAssets();
    for (auto _ : state) {
        game::MyData::Reset();
        game::MyData::InitMyData();
        game::DataManager dm;
        dm.LoadLists();
        benchmark::DoNotOptimize(dm.list_LanguageData.data());
    }
    game::MyData::Reset();
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMicrosecond);

void BM_PositionalTables(benchmark::State& state) {
    UseSourceAssets();
    for (auto _ : state) {
        game::MyData::Reset();
        game::MyData::InitMyData();
    }
    game::MyData::Reset();
}
BENCHMARK(BM_PositionalTables)->Unit(benchmark::kMicrosecond);

void BM_HeaderDrivenTables(benchmark::State& state) {
    UseSourceAssets();
    for (auto _ : state) {
        game::DataManager dm;
        dm.LoadLists();
        benchmark::DoNotOptimize(dm.list_TrophyData.data());
    }
}
BENCHMARK(BM_HeaderDrivenTables)->Unit(benchmark::kMicrosecond);

// Parsing alone, from text already in memory.
void BM_ParseEnemyTable(benchmark::State& state) {
    UseSourceAssets();
    const std::string text = game::TableText::Load("Datas/EnemyData");
    for (auto _ : state) benchmark::DoNotOptimize(game::MyData::ParseEnemyTable(text, "Datas/EnemyData"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseEnemyTable)->Unit(benchmark::kMicrosecond);

// A level table of 3,000 rows, to see how the splitter scales.
void BM_ReadCSVLarge(benchmark::State& state) {
    std::string text = "SceneID,ATKMax,Count,AKRatio,Dir,TrophyLevel,Scene,PointIndex,ScorePercent\n";
    for (int i = 1; i <= 3000; ++i) text += std::to_string(i) + ",70,12,60,60.0,0,6,0,0.75\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(game::ReadCSV::Read(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadCSVLarge)->Unit(benchmark::kMicrosecond);

// Growing the level list from 36 to 1,000 levels (33 generated blocks).
void BM_GenerateLevels(benchmark::State& state) {
    UseSourceAssets();
    game::MyData::Reset();
    game::MyData::InitMyData();
    const std::deque<game::MySceneData> table = game::MyData::myscenedatas;
    for (auto _ : state) {
        game::MyData::myscenedatas = table;
        benchmark::DoNotOptimize(game::MyData::GetSceneDataByID(1000));
    }
    game::MyData::Reset();
}
BENCHMARK(BM_GenerateLevels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
