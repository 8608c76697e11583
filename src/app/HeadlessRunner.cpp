#include "app/HeadlessRunner.h"

#include <time.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/BotEyes.h"
#include "app/PlayerBot.h"
#include "app/ScriptedRun.h"
#include "app/StopSignals.h"
#include "app/Summary.h"
#include "battle/BattleStart.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "core/GameManager.h"
#include "platform/input/Input.h"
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

nlohmann::json RunHeadless(const Options& options, const Replay* replay, Replay* recording) {
    constexpr double kFrame = 1.0 / 60.0;
    auto& engine = platform::Engine::Instance();
    CatchStopSignals();  // (again, for callers other than main) a stop signal ends the run as its end does
    const std::optional<int> level = RunLevel(options);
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
    std::optional<PlayerBot> bot;
    if (options.autoplay) bot.emplace(BotSeed(RunSeed(options)), *PlayerBot::Profile(options.bot));
    BotView view;
    size_t nextEvent = 0;
    std::vector<InputEvent> events;
    double longestCpuMs = 0;  // the main thread's own work: tells a slow frame from a preempted one
    for (long i = 0; i < frames && !StopRequested(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        platform::Input::Feed::BeginFrame();
        events.clear();
        if (bot) {
            events = bot->Decide(view, i);
        } else if (replay) {
            TakeEvents(*replay, i, nextEvent, events);
        }
        for (const InputEvent& e : events) Feed(e);
        if (recording) recording->events.insert(recording->events.end(), events.begin(), events.end());
        engine.Frame(static_cast<float>(kFrame));
        if (bot) view = Look();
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
    nlohmann::json summary = RunSummary(options, result, replay || recording, level);
    // Wall-clock cost of the slowest frame, for paced runs (a frame's work, not its wait).
    if (options.realtime) {
        summary["longestFrameMs"] = std::chrono::duration<double, std::milli>(longest).count();
        summary["longestFrameCpuMs"] = longestCpuMs;
    }
    return summary;
}

}  // namespace app
