#include "app/Summary.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/time/Time.h"

namespace app {

nlohmann::json Summary() {
    auto& gm = game::GameManager::Instance();
    nlohmann::json j;
    j["frames"] = platform::Time::frameCount();
    j["gameTime"] = std::round(platform::Time::time() * 1000.0) / 1000.0;
    j["gameState"] = game::GameStateName(gm.gameState);
    j["nowLevel"] = gm.nowLevel;
    j["onlineRevenue"] = gm.OnlineRevenue;
    return j;
}

}  // namespace app
