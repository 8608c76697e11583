// Level 10's battle as the headless runner plays it (--headless --level 10 --battle --seed 7, no
// input): a fresh process (forked for each run) starts as main() does, then times every frame's
// game logic (Engine::Frame, nothing drawn) until the battle ends or 20 s of game time pass. The
// browser benchmark (tests/web/bench.mjs) runs the same battle in the web build and sets its
// figures beside these: the median, 10th and 90th percentile of a frame, in milliseconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ScreenContent.h"
#include "content/ServicesStartup.h"
#include "data/LoadAllTables.h"
#include "data/SaveData.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLevel = 10;
constexpr uint32_t kSeed = 7;
constexpr int kMaxFrames = 20 * 60;

// The child: start-up, the battle, one double per frame (its milliseconds) into `out`.
[[noreturn]] void PlayBattle(int out, const std::string& dir) {
    platform::Log::SetEnabled(false);
    platform::Paths::SetPersistentDataPath(dir);
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    platform::Random::Seed(kSeed);
    game::ServicesStartup::LoadSettings();
    content::RegisterContent();
    game::LoadAllTables();
    content::BuildStartScene();
    std::string error;
    if (!content::ShowLevel(kLevel, error)) _exit(4);
    content::PressPlay(game::SaveData::Instance().nowSelectWeapon);
    platform::Log::SetEnabled(false);
    auto& engine = platform::Engine::Instance();
    std::vector<double> ms;
    ms.reserve(kMaxFrames);
    for (int i = 0; i < kMaxFrames; ++i) {
        const auto start = Clock::now();
        engine.Frame(1.f / 60.f);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!content::BattleResult().empty()) break;
    }
    const auto bytes = static_cast<ssize_t>(ms.size() * sizeof(double));
    if (write(out, ms.data(), static_cast<size_t>(bytes)) != bytes) _exit(3);
    _exit(0);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

void BM_Level10BattleFrames(benchmark::State& state) {
    std::vector<double> all;
    for (auto _ : state) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ts-bench-battle-XXXXXX").string();
        const std::string dir = mkdtemp(tmpl.data());
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            PlayBattle(fds[1], dir);
        }
        close(fds[1]);
        std::vector<double> ms(kMaxFrames);
        size_t got = 0;
        for (ssize_t n; (n = read(fds[0], reinterpret_cast<char*>(ms.data()) + got, ms.size() * sizeof(double) - got)) > 0;)
            got += static_cast<size_t>(n);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        std::filesystem::remove_all(dir);
        ms.resize(got / sizeof(double));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ms.empty()) {
            state.SkipWithError("the battle run failed");
            break;
        }
        double total = 0;
        for (double m : ms) total += m;
        state.SetIterationTime(total / 1e3 / static_cast<double>(ms.size()));  // one frame's share
        all.insert(all.end(), ms.begin(), ms.end());
        state.counters["frames"] = static_cast<double>(ms.size());
    }
    state.counters["medianMs"] = Percentile(all, 0.5);
    state.counters["p10Ms"] = Percentile(all, 0.1);
    state.counters["p90Ms"] = Percentile(all, 0.9);
}
BENCHMARK(BM_Level10BattleFrames)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
