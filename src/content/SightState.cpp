#include "content/SightState.h"

#include <functional>

#include "content/SightOverlay.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

namespace {
GameObject* FindNamed(GameObject& root, const char* name) {
    if (root.name == name) return &root;
    for (auto& c : root.children())
        if (GameObject* f = FindNamed(*c, name)) return f;
    return nullptr;
}
}  // namespace

void ConnectSightOverlay(SightOverlay& overlay, GameObject& weaponRoot) {
    Ref<GameObject> root(&weaponRoot);
    overlay.aiming = [root]() {
        GameObject* w = root.get();
        Animator* a = w ? w->GetComponentInChildren<Animator>(true) : nullptr;
        return a && a->HasParameter("Aim") && a->GetBool("Aim");
    };
    if (Transform* t = weaponRoot.transform().Find("Arms/GunCamera"))
        overlay.camera.Reset(t->gameObject()->GetComponent<Camera>());
    if (!overlay.camera) overlay.camera.Reset(weaponRoot.GetComponentInChildren<Camera>(true));
    GameObject* point = FindNamed(weaponRoot, "redpoint");
    if (!point) point = FindNamed(weaponRoot, "Sight");
    overlay.sightPoint.Reset(point);
    overlay.model.Reset(FindNamed(weaponRoot, "Model"));
}

}  // namespace content
