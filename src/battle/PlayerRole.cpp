/*
 * Throws food cans in two halves joined by an animation. ThrowCan checks the stock, takes one can
 * from the record and triggers the clip; the clip's event then reaches OnThrowOver through
 * OnAnimationEvent, which fetches the can and launches it. Between the halves canthrow is false
 * and canname remembers the kind.
 */
#include "battle/PlayerRole.h"

#include "animals/CanFood.h"
#include "animals/CanManager.h"
#include "core/GameManager.h"
#include "data/SaveData2.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "services/AudioManager.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

namespace {
const char* NameOf(MyEnemyData::Food kind) {
    switch (kind) {
        case MyEnemyData::Food::can_mutton:
            return "can_mutton";
        case MyEnemyData::Food::can_vegetables:
            return "can_vegetables";
        // Any kind other than the two above is named as fish.
        default:
            return "can_fish";
    }
}
}  // namespace

void PlayerRole::Awake() {
    instance = this;
    canthrow = true;
}

void PlayerRole::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (CanManager* m = CanManager::instance) {
        m->CollectAll();
        m->CollectAllPt();
    }
}

void PlayerRole::Update() {
    if (Input::GetKeyDown(KeyCode::T)) ThrowCan(MyEnemyData::Food::can_fish);  // developer key
}

bool PlayerRole::ThrowCan(MyEnemyData::Food can) {
    if (!canthrow) return false;
    // A can the player does not hold is not thrown (the record never goes below zero).
    const auto& foods = SaveData2::Instance().Food();
    if (auto it = foods.find(can); it == foods.end() || it->second <= 0) {
        Log::Info(std::string("PlayerRole: no ") + NameOf(can) + " left to throw");
        return false;
    }
    // Blocks further throws until the clip's event arrives, so one animation never pays for two
    // cans.
    canthrow = false;
    if (Animator* an = GetComponent<Animator>()) an->SetTrigger("throw");
    canname = NameOf(can);
    SaveData2::Instance().ReduceFoods(can);
    return true;
}

void PlayerRole::OnThrowOver() {
    // Released before anything that can return early or throw, so a failed launch does not leave
    // the arm locked.
    canthrow = true;
    CanManager* m = CanManager::instance;
    if (!m) {
        Log::Warning("PlayerRole: no can manager in this level; the " + canname + " is not thrown");
        return;
    }
    GameObject* can = m->GetOneCan(canname);  // throws "加载不到罐头": nothing is thrown
    Transform* h = hand ? hand.get() : &transform();
    can->transform().SetParent(h, false);
    can->transform().SetLocalPosition(Vec3::zero);
    can->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    // The first parenting puts the can exactly at the hand. Moving it under the active group with
    // its world pose kept then frees it, so later hand movement does not drag it along.
    can->transform().SetParent(m->active.get(), true);
    Vector3 forward = transform().forward();
    if (WeaponScript* w = GameManager::Instance().nowWeapon.get())
        if (Camera* cam = w->maincamera.get()) forward = cam->transform().forward();
    auto* food = can->GetComponent<CanFood>();
    if (food) {
        // Adding 0.25 upwards gives the throw an arc: for a level view the direction rises about
        // 14 degrees. Normalising keeps the direction at length 1 whatever the view's pitch.
        food->AddHV(glm::normalize(forward + Vector3(0, 0.25f, 0)), 8.f);
        food->pt = m->GetOnePt();
    }
    AudioManager::Instance().PlaySound(AudioType::throwcan, 1.f);
}

bool PlayerRole::OnAnimationEvent(const std::string& function) {
    if (function != "OnThrowOver") return false;
    try {
        OnThrowOver();
    } catch (const std::exception& e) {
        Log::Error(std::string("PlayerRole: ") + e.what());
    }
    // The event counts as handled even when the throw failed; the exception was logged above and
    // does not reach the animation code.
    return true;
}

}  // namespace game
