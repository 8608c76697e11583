/*
 * Offers a rewarded video that sets the remaining time of the trophies in SaveData2 to 0. The
 * video button only requests the ad; the times change when the AdRefreshTrophy event reaches
 * Ad3CallBack, which then pops the panel. Start adds that listener and OnDestroy removes it,
 * because it is bound to this object.
 */
#include "menus/RefreshTrophyPanel.h"

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/SaveData2.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"

namespace game {

using namespace platform;

void RefreshTrophyPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_AD = bind.Get<Button>("bg/Body/Video");
    btn_No = bind.Get<Button>("bg/Body/Close");
}

void RefreshTrophyPanel::Start() {
    UIEventListener::GET(btn_AD->gameObject())->OnClick += [this](GameObject*) { btn_YesClick(); };
    UIEventListener::GET(btn_No->gameObject())->OnClick += [this](GameObject*) { btn_NoClick(); };
    EventCenter::AddListener<>(EventTypeEnum::AdRefreshTrophy,
                               CallBack<>(this, &RefreshTrophyPanel::Ad3CallBack));
    listening_ = true;
}

void RefreshTrophyPanel::OnDestroy() {
    // A panel destroyed before Start has no listener to remove.
    if (!listening_) return;
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::AdRefreshTrophy,
                                      CallBack<>(this, &RefreshTrophyPanel::Ad3CallBack));
    } catch (const std::exception& e) {
        Log::Warning(std::string("RefreshTrophyPanel: ") + e.what());
    }
}

void RefreshTrophyPanel::btn_YesClick() { GameManager::Instance().ShowRewardAD(3); }

void RefreshTrophyPanel::Ad3CallBack() {
    trophygetids.clear();
    // The ids are copied out first, so that SetTrophyTime does not write to the record while its
    // entries are being walked.
    for (const auto& [id, remaining] : SaveData2::Instance().Trophytime()) trophygetids.push_back(id);
    for (int id : trophygetids) SaveData2::Instance().SetTrophyTime(id, 0);
    UIManager::Instance().PopPanel(gameObject()->name);
}

void RefreshTrophyPanel::btn_NoClick() { UIManager::Instance().PopPanel(gameObject()->name); }

}  // namespace game
