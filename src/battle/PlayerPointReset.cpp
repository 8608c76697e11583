/*
 * Sets up a level once from its start point: camera pose first, then the player point, then the
 * animals through the wave manager on the same object.
 */
#include "battle/PlayerPointReset.h"

#include "battle/WaveManager.h"
#include "core/GameManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

using namespace platform;

void PlayerPointReset::Awake() { _instance = this; }

void PlayerPointReset::OnDestroy() {
    // Another start point may have registered since; its entry must stay.
    if (_instance == this) _instance = nullptr;
}

void PlayerPointReset::OnEnable() {
    if (hasin) return;
    hasin = true;
    Transform* t = transforms.get();
    if (!t) return;
    M_ExitPoint = t->position();
    GameManager& gm = GameManager::Instance();
    if (GameObject* cam = gm.sceneCamera.get()) cam->transform().SetRotation(t->rotation());
    gm.ResetPoint(t->position(), nullptr);
    if (WaveManager* wm = GetComponent<WaveManager>()) wm->M_Start(t);
}

}  // namespace game
