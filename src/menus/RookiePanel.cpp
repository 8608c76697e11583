/*
 * Offers a weapon in return for a rewarded video, either after a lost level or from the menu.
 * OnEnter notes which case applies, fixes the weapon and fills the picture and figures; the video
 * button only requests the ad, and the weapon is granted in Ad8CallBack when the AdRookieWeapon
 * event arrives. After a lost level, accepting puts the player back into battle and declining
 * leads to the fail panel. WeaponIndex, tempObj and fromLostLevel_ carry the offer between these
 * steps.
 */
#include "menus/RookiePanel.h"

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/DataManager.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "menus/StagePanel.h"
#include "menus/UIController.h"
#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;

void RookiePanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_AdFree = bind.Get<Button>("bg/Body/Video");
    btn_No = bind.Get<Button>("bg/Body/No");
    rawImage_Weapon = bind.Get<RawImage>("bg/Body/Weapon");
    text_Bullet = bind.Get<Text>("bg/Body/Bullet/Value");
    text_Power = bind.Get<Text>("bg/Body/Power/Value");
}

// Picks weapon 1, or 2 if 1 is already owned. OnEnter and Start both call this, and chosen_ makes
// the first call final, so gaining weapon 1 later doesn't change what this panel offers.
void RookiePanel::ChooseWeapon() {
    if (chosen_) return;
    chosen_ = true;
    WeaponIndex = SaveData::Instance().List_WeaponGot().Contains(1) ? 2 : 1;
}

void RookiePanel::Start() {
    ChooseWeapon();
    UIEventListener::GET(btn_AdFree->gameObject())->OnClick += [this](GameObject*) { btn_AdFreeClick(); };
    UIEventListener::GET(btn_No->gameObject())->OnClick += [this](GameObject*) { btn_NoClick(); };
    EventCenter::AddListener<>(EventTypeEnum::AdRookieWeapon, CallBack<>(this, &RookiePanel::Ad8CallBack));
    // Tells OnDestroy there is a listener to remove; a panel destroyed before Start never
    // registered one.
    listening_ = true;
}

void RookiePanel::OnDestroy() {
    if (!listening_) return;
    // A failed removal is logged here because an exception should not escape while the object is
    // being torn down.
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::AdRookieWeapon,
                                      CallBack<>(this, &RookiePanel::Ad8CallBack));
    } catch (const std::exception& e) {
        Log::Warning(std::string("RookiePanel: ") + e.what());
    }
}

void RookiePanel::OnEnter() {
    UIBase::OnEnter();
    // The battle offers it once the level is lost; the menu's air-drop button offers it with no
    // level in play, and then neither the reward nor the decline may touch a battle.
    fromLostLevel_ = GameManager::Instance().gameState == GameState::Fail;
    // The offer is chosen before it is first shown, so the first picture matches the reward.
    ChooseWeapon();
    SetData();
}

void RookiePanel::OnExit() {
    UIBase::OnExit();
    // Switches off the display stage that SetData switched on; the next OnEnter turns it on again
    // through SetData.
    if (auto* slot = rawImage_Weapon->GetComponent<DisplaySlot>())
        if (Transform* stage = slot->stage()) stage->gameObject()->SetActive(false);
}

void RookiePanel::SetData() {
    auto* slot = rawImage_Weapon->GetComponent<DisplaySlot>();
    Transform* stage = slot ? slot->stage() : nullptr;
    if (stage) stage->gameObject()->SetActive(true);
    const MyWeaponData* row = nullptr;
    // The model row is found by its id, while the figures further down are read by position in
    // another table, so WeaponIndex has to mean the same weapon in both.
    for (const auto& w : MyData::myweapondatas)
        if (w.id == WeaponIndex) row = &w;
    if (GameObject* old = tempObj.get()) old->SetActive(false);
    // Cleared before the lookup, so when no model is found the later checks on tempObj have
    // nothing to switch off.
    tempObj = {};
    if (stage && row)
        if (Transform* m = stage->Find(row->prefab_name)) {
            m->gameObject()->SetActive(true);
            tempObj = m->gameObject();
        }
    if (slot && slot->texture()) rawImage_Weapon->texture = slot->texture()->id();
    const auto& table = DataManager::Instance().list_WeaponData;
    // An index outside the table leaves the two texts as they were.
    if (WeaponIndex >= 0 && WeaponIndex < static_cast<int>(table.size())) {
        text_Bullet->text = std::to_string(table[WeaponIndex].Bullet);
        text_Power->text = std::to_string(table[WeaponIndex].Power);
    }
}

void RookiePanel::btn_AdFreeClick() { GameManager::Instance().ShowRewardAD(8); }

void RookiePanel::Ad8CallBack() {
    auto& owned = SaveData::Instance().List_WeaponGot();
    // Keeps the weapon from being listed twice if it was gained in some other way while the offer
    // was open.
    if (!owned.Contains(WeaponIndex)) {
        Log::Info("Rookie panel add weapon id:" + std::to_string(WeaponIndex));
        owned.Add(WeaponIndex);
    }
    auto* menu = GameObject::FindObjectOfType<UIController>(true);
    // With no menu, or no stage panel in it, the selection step is skipped and the weapon is still
    // granted.
    if (auto* stage = menu ? dynamic_cast<StagePanel*>(menu->GetPanel(UIPanelType::StagePanel)) : nullptr)
        stage->SelectWeapon(WeaponIndex);
    if (GameObject* t = tempObj.get()) t->SetActive(false);
    if (fromLostLevel_) {
        // The lost level goes on with the new gun.
        GameManager& gm = GameManager::Instance();
        gm.ChangePlayer();
        gm.InitPlayerController(WeaponIndex);
        gm.gameState = GameState::Battle;
    }
    // Taking the reward hides the air-drop button; declining in btn_NoClick leaves it as it is.
    if (menu && menu->btn_Airdrop) menu->btn_Airdrop->gameObject()->SetActive(false);
    UIManager::Instance().PopPanel(gameObject()->name);
}

void RookiePanel::btn_NoClick() {
    if (GameObject* t = tempObj.get()) t->SetActive(false);
    // Turning down the offer after a lost level brings up the fail panel that it preceded. From
    // the menu there is no lost level, so the panel just closes.
    if (fromLostLevel_) StartRoutine(waitOtherPanel(static_cast<int>(UIPanelType::FailPanel), 0));
    UIManager::Instance().PopPanel(gameObject()->name);
}

Routine RookiePanel::waitOtherPanel(int type, float time) {
    co_await WaitForSeconds(time);
    // This fixed wait comes on top of time, so btn_NoClick's 0 still puts 0.2 s between the click
    // and the next panel.
    co_await WaitForSeconds(0.2f);
    // Checked after the waits, since the game state can change during them.
    if (GameManager::Instance().gameState == GameState::Die) co_return;
    try {
        UIManager::Instance().PushPanel(static_cast<UIPanelType>(type));
    } catch (const std::exception& e) {
        Log::Error(std::string("RookiePanel: ") + e.what());
    }
}

}  // namespace game
