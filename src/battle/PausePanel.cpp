/*
 * Freezes a running battle by setting the time scale to zero and locking the view, then puts both
 * back when the card closes. PauseBattle asks the panel manager to push the card; OnEnter saves
 * the two global values and stops the game, Update holds the clock at zero, and Restore, called
 * from OnExit, hands back what was saved. The static open_ points at the card that holds the
 * pause, so IsPaused needs no lookup. The flag paused_ makes sure the values are saved once and
 * returned once per pause.
 */
#include "battle/PausePanel.h"

#include "battle/BattlePanel.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"
#include "services/AudioManager.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

void PausePanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_Resume = bind.Get<Button>("bg/Body/Resume");
    btn_Leave = bind.Get<Button>("bg/Body/Leave");
}

void PausePanel::Start() {
    // The click handlers hold a Ref and test it, so a click that arrives after the panel is
    // destroyed does nothing.
    Ref<PausePanel> self(this);
    UIEventListener::GET(btn_Resume->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->btn_ResumeClick();
    };
    UIEventListener::GET(btn_Leave->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->btn_LeaveClick();
    };
}

bool PausePanel::IsPaused() { return open_ && open_->paused_; }

bool PausePanel::PauseBattle() {
    if (IsPaused()) return true;
    if (!GameManager::HasInstance() || GameManager::Instance().gameState != GameState::Battle) return false;
    try {
        UIManager::Instance().PushPanel(UIPanelType::PausePanel);
    } catch (const std::exception& e) {
        Log::Error(std::string("PausePanel: ") + e.what() + "; the battle goes on");
        return false;
    }
    // Asked again rather than assumed, because the pause is set in OnEnter and not by the push
    // itself.
    return IsPaused();
}

void PausePanel::OnEnter() {
    GameManager& gm = GameManager::Instance();
    // A second OnEnter during the same pause must not save again: it would record the zero scale
    // and the locked view as the values to return to.
    if (!paused_) {
        paused_ = true;
        open_ = this;
        savedTimeScale_ = Time::timeScale();
        savedCantMoveScreen_ = gm.CantMoveScreen;
    }
    Time::SetTimeScale(0.f);
    gm.CantMoveScreen = true;  // the view and the trigger stop
    // A raised weapon comes down: the release that follows (a lost window lets go of the
    // pointer) must not fire.
    if (WeaponScript* w = gm.nowWeapon.get())
        if (Animator* an = w->animator.get(); an && an->layerCount() > 0) {
            an->SetBool("Aim", false);
            if (an->GetCurrentAnimatorStateInfo(0).IsName("Aim")) an->Play("Idle", 0, 0.f);
            w->isAiming = false;
        }
    // Opened on real time: game time stands still.
    transform().SetLocalScale(Vec3::one);
    if (Transform* b = body()) {
        // A tween left over from an earlier opening would fight the new one over the same scale.
        Tweens::Kill(b);
        b->SetLocalScale(Vector3(0.6f));
        Ref<Transform> rb(b);
        Tweens::To([rb] { return rb ? rb->localScale() : Vec3::one; },
                   [rb](Vector3 v) {
                       if (rb) rb->SetLocalScale(v);
                   },
                   Vec3::one, 0.15f)
            ->SetEase(Ease::OutBack)
            .SetUpdate(true)
            .SetTarget(b);
    }
}

void PausePanel::Update() {
    // Something that set the clock going under the card (an ad closing) hands it over to the resume.
    if (paused_ && Time::timeScale() != 0.f) {
        // If the scale was saved as 0.2 and something sets it to 1 under the card, the resume goes
        // on at 1.
        savedTimeScale_ = Time::timeScale();
        Time::SetTimeScale(0.f);
    }
}

void PausePanel::Restore() {
    // Without a pause in force the saved values are stale and must not be written to the game.
    if (!paused_) return;
    paused_ = false;
    if (open_ == this) open_ = nullptr;
    Time::SetTimeScale(savedTimeScale_);
    if (GameManager::HasInstance()) GameManager::Instance().CantMoveScreen = savedCantMoveScreen_;
}

void PausePanel::OnExit() {
    Restore();
    if (Transform* b = body()) Tweens::Kill(b);
    transform().SetLocalScale(Vec3::zero);
}

void PausePanel::btn_ResumeClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    UIManager::Instance().PopPanel(gameObject()->name);
}

void PausePanel::btn_LeaveClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    // Popped before the time scale is set, since Restore would otherwise put the saved scale back
    // over the 1.
    UIManager::Instance().PopPanel(gameObject()->name);
    Time::SetTimeScale(1.f);  // a bullet's slow motion does not follow the player to the menu
    if (BattlePanel* battle = BattlePanel::instance)
        battle->LeaveLevel();
    else
        GameManager::Instance().FailBackToMain();
}

}  // namespace game
