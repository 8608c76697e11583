/*
 * Lets a beaten player resume the battle or give it up. OnEnter picks the visible buttons from the
 * level number. The free button calls Ad2CallBack directly, while Yes requests a rewarded advert
 * and the same method runs when AdRespawn is raised. Giving up closes both panels and leaves
 * through GameManager::FailBackToMain.
 */
#include "battle/FailPanel.h"

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"
#include "services/AudioManager.h"
#include "services/LogServerManager.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

void FailPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_Yes = bind.Get<Button>("bg/Body/Yes");
    btn_No = bind.Get<Button>("bg/Body/No");
    btn_Free = bind.Get<Button>("bg/Body/Free");
}

void FailPanel::Start() {
    UIEventListener::GET(btn_Yes->gameObject())->OnClick += [this](GameObject*) { btn_YesClick(); };
    UIEventListener::GET(btn_No->gameObject())->OnClick += [this](GameObject*) { btn_NoClick(); };
    UIEventListener::GET(btn_Free->gameObject())->OnClick += [this](GameObject*) { btn_FreeClick(); };
    EventCenter::AddListener<>(EventTypeEnum::AdRespawn, CallBack<>(this, &FailPanel::Ad2CallBack));
    listening_ = true;
}

void FailPanel::OnDestroy() {
    // The flag is set at the end of Start, so a panel destroyed before that has no listener to
    // remove.
    if (!listening_) return;
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::AdRespawn, CallBack<>(this, &FailPanel::Ad2CallBack));
    } catch (const std::exception& e) {
        Log::Warning(std::string("FailPanel: ") + e.what());
    }
}

void FailPanel::OnEnter() {
    UIBase::OnEnter();
    GameManager& gm = GameManager::Instance();
    // Level 5 still gets the free button; level 6 is the first to show Yes and No.
    const bool late = gm.nowLevel > 5;
    btn_Yes->gameObject()->SetActive(late);
    btn_No->gameObject()->SetActive(late);
    btn_Free->gameObject()->SetActive(!late);
    gm.SetGetTrophy(false);
    AudioManager::Instance().PlaySound(AudioType::失败, 1.f);
}

void FailPanel::btn_YesClick() { GameManager::Instance().ShowRewardAD(2); }
void FailPanel::btn_FreeClick() { Ad2CallBack(); }

// Refills to the weapon's own bulletCount and reloads before play resumes. Without a weapon the
// refill is skipped, yet the battle state and the closing of the panel still follow.
void FailPanel::Ad2CallBack() {
    GameManager& gm = GameManager::Instance();
    if (WeaponScript* w = gm.nowWeapon.get()) {
        gm.SetBulletNumber(w->mData.bulletCount);
        w->Reload();
    }
    gm.gameState = GameState::Battle;
    UIManager::Instance().PopPanel(gameObject()->name);
}

void FailPanel::btn_NoClick() {
    UIManager::Instance().PopPanel(gameObject()->name);
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
    GameManager& gm = GameManager::Instance();
    gm.FailBackToMain();
    if (LogServerManager* log = LogServerManager::Instance()) log->LogMissionPassEvent(gm.nowLevel, 0);
}

}  // namespace game
