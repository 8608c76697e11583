#include "battle/PlayerRole.h"

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace game {

using namespace platform;

void PlayerRole::Awake() {
    instance = this;
    canthrow = true;
}

void PlayerRole::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerRole::ThrowCan(const std::string& can) {
    if (!canthrow) return;
    canthrow = false;
    if (Animator* an = GetComponent<Animator>()) an->SetTrigger("throw");
    canname = can;
}

void PlayerRole::OnThrowOver() {
    canthrow = true;
    // The can manager arrives with the food cans; until then a throw lets nothing go.
    Log::Info("PlayerRole: no can manager; the " + (canname.empty() ? std::string("can") : canname) +
              " throw lets nothing go");
}

bool PlayerRole::OnAnimationEvent(const std::string& function) {
    if (function != "OnThrowOver") return false;
    OnThrowOver();
    return true;
}

}  // namespace game
