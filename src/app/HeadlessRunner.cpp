#include "app/HeadlessRunner.h"

#include <time.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/Summary.h"
#include "content/AnimalsSummary.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace app {

namespace {
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

nlohmann::json RunHeadless(const Options& options) {
    constexpr double kFrame = 1.0 / 60.0;
    auto& engine = platform::Engine::Instance();
    if (options.level) {
        game::GameManager::Instance().SetNowLevel(*options.level);
        platform::SceneManager::LoadScene(content::LevelSceneName(*options.level));
    }
    long frames = std::lround(options.seconds / kFrame);
    auto next = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    double longestCpuMs = 0;  // the main thread's own work: tells a slow frame from a preempted one
    for (long i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        engine.Frame(static_cast<float>(kFrame));
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpuStart);
        if (options.realtime) {
            // Paced to the wall clock so that network answers and worker threads keep up.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    engine.SendApplicationQuit();  // saves as a quit does
    nlohmann::json summary = Summary();
    if (options.level) {
        summary.update(content::LevelWorldSummary(*options.level));
        summary.update(content::AnimalsSummary());
    }
    // Wall-clock cost of the slowest frame, for paced runs (a frame's work, not its wait).
    if (options.realtime) {
        summary["longestFrameMs"] = std::chrono::duration<double, std::milli>(longest).count();
        summary["longestFrameCpuMs"] = longestCpuMs;
    }
    return summary;
}

}  // namespace app
