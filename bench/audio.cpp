// Audio costs: decoding every game clip, and one pooled sound effect.
#include <benchmark/benchmark.h>

#include "content/AudioContent.h"
#include "data/SaveData.h"
#include "platform/audio/Audio.h"
#include "platform/io/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Resources.h"
#include "services/AudioManager.h"

using namespace platform;

// All 102 clips from assets/Audio, decoded from Ogg Vorbis each time.
static void BM_DecodeAllClips(benchmark::State& state) {
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    for (auto _ : state) {
        Audio::ClearClipCache();
        benchmark::DoNotOptimize(game::AudioManager::LoadAllClips());
    }
}
BENCHMARK(BM_DecodeAllClips)->Unit(benchmark::kMillisecond);

// PlaySound on the null output with players coming back to the pool every 32 sounds.
static void BM_PlaySoundPooled(benchmark::State& state) {
    Engine::Instance().Reset();
    Resources::ClearTemplates();
    Audio::UseNullOutput();
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    content::RegisterSoundTemplates();
    game::SaveData::SetInstance(std::make_unique<game::SaveData>());
    auto& am = game::AudioManager::Instance();
    int n = 0;
    for (auto _ : state) {
        am.PlaySound(game::AudioType::按钮点击, 1.0f);
        if (++n % 32 == 0) {
            state.PauseTiming();
            Engine::Instance().Frame(0.1f);
            am.effects.clear();
            state.ResumeTiming();
        }
    }
    Engine::Instance().Reset();
}
BENCHMARK(BM_PlaySoundPooled);

BENCHMARK_MAIN();
