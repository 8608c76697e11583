#include "app/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/Summary.h"
#include "battle/BattleStart.h"
#include "content/AnimalsSummary.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "core/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace app {

nlohmann::json RunHeadless(const Options& options) {
    constexpr double kFrame = 1.0 / 60.0;
    auto& engine = platform::Engine::Instance();
    const std::optional<int> level =
        options.battle ? std::optional<int>(options.level.value_or(1)) : options.level;
    if (level) content::ShowLevel(*level);
    if (options.battle) content::PressPlay(BattleWeapon(options));
    long frames = std::lround(options.seconds / kFrame);
    auto next = std::chrono::steady_clock::now();
    std::string result;
    for (long i = 0; i < frames; ++i) {
        engine.Frame(static_cast<float>(kFrame));
        // A battle ends as its screen decides: won, lost, or caught by an animal.
        if (options.battle && (result = content::BattleResult()) != "") break;
        if (options.realtime) {
            // Paced to the wall clock so that network answers and worker threads keep up.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    engine.SendApplicationQuit();  // saves as a quit does
    nlohmann::json summary = Summary();
    if (options.battle) {
        summary.update(BattleSummary());
        summary["result"] = result.empty() ? nlohmann::json() : nlohmann::json(result);
    }
    if (level) {
        summary.update(content::LevelWorldSummary(*level));
        summary.update(content::AnimalsSummary());
    }
    return summary;
}

}  // namespace app
