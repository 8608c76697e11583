#include "app/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/StopSignals.h"
#include "app/Summary.h"
#include "content/AnimalsSummary.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "platform/log/GameError.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace app {

nlohmann::json RunHeadless(const Options& options) {
    constexpr double kFrame = 1.0 / 60.0;
    auto& engine = platform::Engine::Instance();
    CatchStopSignals();  // from here on a stop signal ends the run as its end does
    if (options.level) {
        game::GameManager::Instance().SetNowLevel(*options.level);
        // The level asked for or none: a scene that does not load ends the run naming its file.
        std::string error;
        if (!platform::SceneManager::LoadScene(content::LevelSceneName(*options.level), error))
            throw platform::GameError(error);
    }
    long frames = std::lround(options.seconds / kFrame);
    auto next = std::chrono::steady_clock::now();
    for (long i = 0; i < frames && !StopRequested(); ++i) {
        engine.Frame(static_cast<float>(kFrame));
        if (options.realtime) {
            // Paced to the wall clock so that network answers and worker threads keep up.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    engine.SendApplicationQuit();  // saves as a quit does (also after SIGINT or SIGTERM)
    nlohmann::json summary = Summary();
    if (options.level) {
        summary.update(content::LevelWorldSummary(*options.level));
        summary.update(content::AnimalsSummary());
    }
    return summary;
}

}  // namespace app
