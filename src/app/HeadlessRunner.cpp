#include "app/HeadlessRunner.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/Summary.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace app {

nlohmann::json RunHeadless(const Options& options) {
    constexpr double kFrame = 1.0 / 60.0;
    auto& engine = platform::Engine::Instance();
    long frames = std::lround(options.seconds / kFrame);
    for (long i = 0; i < frames; ++i) engine.Frame(static_cast<float>(kFrame));
    engine.SendApplicationQuit();  // saves as a quit does
    return Summary();
}

}  // namespace app
