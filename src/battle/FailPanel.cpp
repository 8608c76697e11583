/*
 * Picks one of two button layouts from the game state at the moment the panel opens, then carries
 * out the choice the player makes on it. OnEnter has to run before any click, since it sets
 * `caught`, which btn_NoClick reads later. The free button and the AdRespawn event both end in
 * Ad2CallBack, which refills the live weapon and resumes the battle. Giving up and retrying both
 * leave through GameManager::FailBackToMain, and retrying also passes a callback that starts a
 * battle with the same weapon.
 */
#include "battle/FailPanel.h"

#include "battle/BattleStart.h"
#include "battle/IMenuScreens.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/SaveData.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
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
    btn_Retry = bind.Get<Button>("bg/Body/Retry");
    // The results are not kept here; ShowPart finds these parts by path each time it is called.
    for (const char* part : {"Title", "Info", "CaughtTitle", "CaughtInfo"})
        bind.Object(std::string("bg/Body/") + part);
}

void FailPanel::Start() {
    UIEventListener::GET(btn_Yes->gameObject())->OnClick += [this](GameObject*) { btn_YesClick(); };
    UIEventListener::GET(btn_No->gameObject())->OnClick += [this](GameObject*) { btn_NoClick(); };
    UIEventListener::GET(btn_Free->gameObject())->OnClick += [this](GameObject*) { btn_FreeClick(); };
    UIEventListener::GET(btn_Retry->gameObject())->OnClick += [this](GameObject*) { btn_RetryClick(); };
    EventCenter::AddListener<>(EventTypeEnum::AdRespawn, CallBack<>(this, &FailPanel::Ad2CallBack));
    // Set last, so OnDestroy removes the listener only when Start got as far as adding it.
    listening_ = true;
}

void FailPanel::OnDestroy() {
    if (!listening_) return;
    // A failed removal is logged and goes no further, so no standard exception leaves the
    // destruction.
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::AdRespawn, CallBack<>(this, &FailPanel::Ad2CallBack));
    } catch (const std::exception& e) {
        Log::Warning(std::string("FailPanel: ") + e.what());
    }
}

void FailPanel::OnEnter() {
    UIBase::OnEnter();
    GameManager& gm = GameManager::Instance();
    // Kept in a field because FailBackToMain can already have changed the state to Menu when
    // btn_NoClick needs the answer.
    caught = gm.gameState == GameState::Die;
    // Level 5 still shows Free and level 6 shows Yes; a caught hunter gets neither, just No and
    // Retry.
    const bool late = gm.nowLevel > 5;
    btn_Yes->gameObject()->SetActive(!caught && late);
    // Giving up is always offered: an early level that ran out of bullets can be lost too.
    btn_No->gameObject()->SetActive(true);
    btn_Free->gameObject()->SetActive(!caught && !late);
    btn_Retry->gameObject()->SetActive(caught);
    for (const char* part : {"Title", "Info"}) ShowPart(part, !caught);
    for (const char* part : {"CaughtTitle", "CaughtInfo"}) ShowPart(part, caught);
    // This panel now says what the caught card said, and its buttons must take the touches.
    if (caught)
        if (auto* menu = GameObject::FindObjectOfType<IMainMenuControl>(true)) menu->HideGameFailed();
    gm.SetGetTrophy(false);
    AudioManager::Instance().PlaySound(AudioType::失败, 1.f);
}

// Nothing is refilled in this handler; that waits for AdRespawn.
void FailPanel::btn_YesClick() { GameManager::Instance().ShowRewardAD(2); }
void FailPanel::btn_FreeClick() { Ad2CallBack(); }

void FailPanel::Ad2CallBack() {
    GameManager& gm = GameManager::Instance();
    // Without a live weapon the refill is skipped, but the state and the panel are still put
    // right.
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
    // A caught hunter's level was reported as lost when the attack ended.
    if (!caught)
        if (LogServerManager* log = LogServerManager::Instance()) log->LogMissionPassEvent(gm.nowLevel, 0);
}

void FailPanel::btn_RetryClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    UIManager::Instance().PopPanel(gameObject()->name);
    GameManager& gm = GameManager::Instance();
    // Read now and captured by value, because FailBackToMain destroys the weapon before the
    // callback runs.
    const int weapon = gm.nowWeapon ? gm.nowWeapon->id : SaveData::Instance().nowSelectWeapon;
    // The level is reloaded as after giving up; once the list is back, PLAY with the same weapon.
    gm.FailBackToMain([weapon] {
        UIBase* stage =
            UIManager::HasInstance() ? UIManager::Instance().GetUI(UIPanelType::StagePanel) : nullptr;
        // The cast of a null pointer gives null, so a missing manager, a missing panel and a panel
        // without this interface all lead to StartBattle.
        auto* list = dynamic_cast<IStageSceneLoad*>(stage);
        // StartBattle throws when the weapon's row or template is missing; the player then stays
        // in the menu.
        try {
            if (list)
                list->Play(weapon);
            else
                StartBattle(weapon);
        } catch (const std::exception& e) {
            Log::Error(std::string("FailPanel: the level did not start again: ") + e.what());
        }
    });
}

void FailPanel::ShowPart(const char* name, bool on) {
    if (Transform* t = transform().Find(std::string("bg/Body/") + name)) t->gameObject()->SetActive(on);
}

}  // namespace game
