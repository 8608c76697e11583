// Rewarded videos until the ad manager arrives: as on a phone with no video loaded, a request
// shows the "no ad ready" tip and grants nothing.
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "platform/log/Log.h"

namespace game {

void GameManager::ShowRewardAD(int ADindex) {
    WhitchAd = ADindex;
    std::string tip = "No video is ready yet, please try again later.";
    if (DataManager::HasInstance())
        if (auto t = DataManager::Instance().GetLocalText("1044")) tip = *t;
    platform::Log::Info("reward video " + std::to_string(ADindex) + ": none ready");
    EventCenter::Broadcast(EventTypeEnum::ShowTips, tip);
}

}  // namespace game
