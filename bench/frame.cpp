// The whole frame of a level, and the longest frames a player meets.
//   BM_LevelFrame/N     one frame of level 10 with N ground animals wandering, no battle: input,
//                       fixed steps, behaviours, navigation, animators, UI, end of frame
//   BM_FirstFrames      (runs first) a fresh process (forked per run) starts as the game does,
//                       shows level 1 and runs its first 240 frames; reports the main thread's CPU
//                       time of the longest frame (the iteration time), which frame it was and the
//                       second longest
//   BM_LevelCrowd/N     the navigation crowd's share of BM_LevelFrame/N, also per agent
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "animals/GroundAniBase.h"
#include "battle/WaveManager.h"
#include "content/AnimalTemplate.h"
#include "content/Content.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "content/ServicesStartup.h"
#include "data/LoadAllTables.h"
#include "data/MyData.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "support/CrowdedLevel.h"

using namespace platform;

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kFirstFrames = 240;

// What the game does from main() to level 1 on screen, then its first frames one by one.
[[noreturn]] void FirstFrames(int out, const std::string& dir) {
    Log::SetEnabled(false);
    Paths::SetPersistentDataPath(dir);
    game::ServicesStartup::LoadSettings();
    content::RegisterContent();
    game::LoadAllTables();
    content::BuildStartScene();
    std::string error;
    if (!content::ShowLevel(1, error)) _exit(4);
    std::array<double, 3> r{0, -1, 0};  // longest, its frame, second longest
    for (int i = 0; i < kFirstFrames; ++i) {
        const double start = ThreadCpuMs();
        Engine::Instance().Frame(1.f / 60.f);
        const double ms = ThreadCpuMs() - start;
        if (ms > r[0]) {
            r[2] = r[0];
            r[0] = ms;
            r[1] = i;
        } else {
            r[2] = std::max(r[2], ms);
        }
    }
    if (write(out, r.data(), sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(3);
    _exit(0);
}

bool gStarted = false;  // this process has started the game (the level frames did)

void BM_FirstFrames(benchmark::State& state) {
    if (gStarted) {
        state.SkipWithError("runs before the level frames: a forked start needs a fresh process");
        return;
    }
    double frameSum = 0, secondSum = 0;
    int runs = 0, lastFrame = -1;
    for (auto _ : state) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ts-bench-frames-XXXXXX").string();
        const std::string dir = mkdtemp(tmpl.data());
        int fds[2];
        if (pipe(fds) != 0) state.SkipWithError("pipe");
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            FirstFrames(fds[1], dir);
        }
        close(fds[1]);
        std::array<double, 3> r{};
        const bool got = read(fds[0], r.data(), sizeof r) == static_cast<ssize_t>(sizeof r);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        std::filesystem::remove_all(dir);
        if (!got) {
            state.SkipWithError("the level did not start");
            break;
        }
        state.SetIterationTime(r[0] / 1e3);
        frameSum += r[1];
        secondSum += r[2];
        lastFrame = static_cast<int>(r[1]);
        ++runs;
    }
    state.counters["longestAt"] = runs ? frameSum / runs : 0;
    state.counters["lastLongestAt"] = lastFrame;
    state.counters["secondMs"] = runs ? secondSum / runs : 0;
}
BENCHMARK(BM_FirstFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The game as main() starts it (start-up scene: managers, menu canvas, event system), once.
void StartGame() {
    if (gStarted) return;
    gStarted = true;
    Log::SetEnabled(false);
    static std::string tmpl = (std::filesystem::temp_directory_path() / "ts-bench-frame-XXXXXX").string();
    Paths::SetPersistentDataPath(mkdtemp(tmpl.data()));
    game::ServicesStartup::LoadSettings();
    content::RegisterContent();
    game::LoadAllTables();
    content::BuildStartScene();
    Engine::Instance().Frame(1.f / 60.f);
}

// The crowd's agents and how many of them move (the ones the level placed that it holds).
void CountCrowd(benchmark::State& state) {
    NavCrowd* crowd = NavSystem::crowd();
    int walking = 0;
    if (crowd)
        for (int i = 0; i < crowd->maxAgents(); ++i) walking += glm::length(crowd->velocity(i)) > 0.1f;
    state.counters["inCrowd"] = crowd ? crowd->activeAgents() : 0;
    state.counters["walking"] = walking;
    state.counters["crowdRoom"] = crowd ? crowd->maxAgents() : 0;
}

void BM_LevelFrame(benchmark::State& state) {
    const int wanted = static_cast<int>(state.range(0));
    StartGame();
    Random::Seed(5);
    // Level 10 (scene 4, animals at 26.5) with exactly `wanted` animals and no companions, over
    // the start-up scene as the player meets it.
    benchsupport::LoadCrowdedLevel(10, wanted);
    const int animals = benchsupport::GroundAnimalsOnTheLevel();
    for (int i = 0; i < 120; ++i) Engine::Instance().Frame(1.f / 60.f);  // all up and wandering
    for (auto _ : state) Engine::Instance().Frame(1.f / 60.f);
    state.counters["animals"] = animals;
    CountCrowd(state);
}
BENCHMARK(BM_LevelFrame)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The navigation crowd's share of the same frames: each frame's crowd update is run (and timed)
// just before the frame, which then finds it done. The iteration time is the crowd's alone;
// `perAgentUs` divides it by the agents in the crowd.
void BM_LevelCrowd(benchmark::State& state) {
    const int wanted = static_cast<int>(state.range(0));
    StartGame();
    Random::Seed(5);
    benchsupport::LoadCrowdedLevel(10, wanted);
    for (int i = 0; i < 120; ++i) Engine::Instance().Frame(1.f / 60.f);
    double totalMs = 0;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        NavSystem::Tick(Time::frameCount(), 1.f / 60.f);
        const double ms = ThreadCpuMs() - start;
        totalMs += ms;
        state.SetIterationTime(ms / 1e3);
        Engine::Instance().Frame(1.f / 60.f);
    }
    CountCrowd(state);
    const double agents = state.counters["inCrowd"];
    const double frames = static_cast<double>(state.iterations());
    state.counters["perAgentUs"] = agents > 0 && frames > 0 ? totalMs * 1e3 / frames / agents : 0;
}
BENCHMARK(BM_LevelCrowd)->Arg(30)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
