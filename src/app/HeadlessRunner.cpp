#include "app/HeadlessRunner.h"

#include <time.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/StopSignals.h"
#include "app/Summary.h"
#include "battle/BattleStart.h"
#include "content/AnimalsSummary.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "core/GameManager.h"
#include "platform/log/GameError.h"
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
    CatchStopSignals();  // from here on a stop signal ends the run as its end does
    const std::optional<int> level =
        options.battle ? std::optional<int>(options.level.value_or(1)) : options.level;
    if (level) {
        // The level asked for or none: a scene that does not load ends the run naming its file.
        std::string error;
        if (!content::ShowLevel(*level, error)) throw platform::GameError(error);
    }
    if (options.battle) content::PressPlay(BattleWeapon(options));
    long frames = std::lround(options.seconds / kFrame);
    auto next = std::chrono::steady_clock::now();
    std::string result;
    std::chrono::steady_clock::duration longest{};
    double longestCpuMs = 0;  // the main thread's own work: tells a slow frame from a preempted one
    for (long i = 0; i < frames && !StopRequested(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        engine.Frame(static_cast<float>(kFrame));
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpuStart);
        // A battle ends as its screen decides: won, lost, or caught by an animal.
        if (options.battle && (result = content::BattleResult()) != "") break;
        if (options.realtime) {
            // Paced to the wall clock so that network answers and worker threads keep up.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    engine.SendApplicationQuit();  // saves as a quit does (also after SIGINT or SIGTERM)
    nlohmann::json summary = Summary();
    if (options.battle) {
        summary.update(BattleSummary());
        summary["result"] = result.empty() ? nlohmann::json() : nlohmann::json(result);
    }
    if (level) {
        summary.update(content::LevelWorldSummary(*level));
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
