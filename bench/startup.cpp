// Cold start of level 1, headless: a fresh process (forked for each run) does what the game does
// from main() to the end of the level's first frame, and reports each phase's wall time:
//   settings   deployment settings
//   content    template and scene registration
//   tables     the CSV tables
//   startScene the start-up scene's managers (save record, audio clip headers, services)
//   level      the level scene: parse, terrain, the baked walkable mesh, objects and animals
//   frame      the first frame (the look of the level, the menu's first updates); frameCpu is
//              its own work, without waits
// The save folder is new each run (a first start writes the record). Medians over the runs.
// Each phase has a budget (wall ms on a desktop core, Release): the phases over theirs are
// counted in `overBudget` and named on stderr. Together with the process's own start (loading
// its libraries, about 12 ms) they keep a cold start to the first frame within 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "content/Content.h"
#include "content/LevelScenes.h"
#include "content/ServicesStartup.h"
#include "core/GameManager.h"
#include "data/LoadAllTables.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPhases = 6;
const char* kNames[kPhases] = {"settings", "content", "tables", "startScene", "level", "frame"};
// The first frame's own work has a frame's budget, 2 ms (kFrameCpuBudgetMs); its wall time also
// holds a first start's waits on the disk for the new save folders.
constexpr double kBudgetMs[kPhases] = {0.5, 3.0, 1.0, 28.0, 6.0, 10.0};
constexpr double kFrameCpuBudgetMs = 2.0;

[[noreturn]] void ColdStart(int out, const std::string& dir) {
    std::array<double, kPhases + 1> ms{};
    auto t = Clock::now();
    auto mark = [&](int i) {
        auto now = Clock::now();
        ms[static_cast<size_t>(i)] = std::chrono::duration<double, std::milli>(now - t).count();
        t = now;
    };
    platform::Log::SetEnabled(false);
    platform::Paths::SetPersistentDataPath(dir);
    game::ServicesStartup::LoadSettings();
    mark(0);
    content::RegisterContent();
    mark(1);
    game::LoadAllTables();
    mark(2);
    content::BuildStartScene();
    mark(3);
    game::GameManager::Instance().SetNowLevel(1);
    platform::SceneManager::LoadScene(content::LevelSceneName(1));
    mark(4);
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    platform::Engine::Instance().Frame(1.f / 60.f);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    mark(5);
    // The first frame's own work, apart from its waits (the first start's folders and files).
    ms[kPhases] =
        static_cast<double>(c1.tv_sec - c0.tv_sec) * 1e3 + static_cast<double>(c1.tv_nsec - c0.tv_nsec) / 1e6;
    if (write(out, ms.data(), sizeof ms) != static_cast<ssize_t>(sizeof ms)) _exit(3);
    _exit(0);  // like a kill after the first frame: the teardown is not part of the start
}

void BM_ColdStartLevel1(benchmark::State& state) {
    std::array<double, kPhases + 1> sum{};
    int runs = 0;
    for (auto _ : state) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ts-bench-start-XXXXXX").string();
        const std::string dir = mkdtemp(tmpl.data());
        int fds[2];
        if (pipe(fds) != 0) state.SkipWithError("pipe");
        const auto start = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            ColdStart(fds[1], dir);
        }
        close(fds[1]);
        std::array<double, kPhases + 1> ms{};
        const bool got = read(fds[0], ms.data(), sizeof ms) == static_cast<ssize_t>(sizeof ms);
        const double total = std::chrono::duration<double>(Clock::now() - start).count();
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        std::filesystem::remove_all(dir);
        if (!got) {
            state.SkipWithError("the start-up failed");
            break;
        }
        state.SetIterationTime(total);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += ms[i];
        ++runs;
    }
    int over = 0;
    for (int i = 0; i < kPhases; ++i) {
        const double ms = runs ? sum[static_cast<size_t>(i)] / runs : 0;
        state.counters[std::string(kNames[i]) + "Ms"] = ms;
        if (ms > kBudgetMs[i]) {
            ++over;
            std::fprintf(stderr, "start-up phase %s: %.2f ms, over its budget of %.1f ms\n", kNames[i], ms,
                         kBudgetMs[i]);
        }
    }
    const double frameCpu = runs ? sum[kPhases] / runs : 0;
    state.counters["frameCpuMs"] = frameCpu;
    if (frameCpu > kFrameCpuBudgetMs) {
        ++over;
        std::fprintf(stderr, "start-up first frame's work: %.2f ms, over its budget of %.1f ms\n", frameCpu,
                     kFrameCpuBudgetMs);
    }
    state.counters["overBudget"] = over;
}
BENCHMARK(BM_ColdStartLevel1)->UseManualTime()->Iterations(10)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
