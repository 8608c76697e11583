/*
 * Fills a SightOverlay's references from a weapon's object tree. With a WeaponScript present, its
 * aiming flag, camera and red-dot point are used; otherwise they come from the animator and from
 * objects found by name.
 */
#include "content/SightState.h"

#include <functional>

#include "content/SightOverlay.h"
#include "content/WeaponPose.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "weapons/WeaponScript.h"

namespace content {

using namespace platform;

namespace {
// Depth first, the root included; the first match wins, and null means no object has the name.
GameObject* FindNamed(GameObject& root, const char* name) {
    if (root.name == name) return &root;
    for (auto& c : root.children())
        if (GameObject* f = FindNamed(*c, name)) return f;
    return nullptr;
}
}  // namespace

void ConnectSightOverlay(SightOverlay& overlay, GameObject& weaponRoot) {
    overlay.model.Reset(FindNamed(weaponRoot, "Model"));
    if (GameObject* m = overlay.model.get()) overlay.pose.Reset(m->GetComponent<WeaponPose>());
    if (auto* ws = weaponRoot.GetComponentInChildren<game::WeaponScript>(true)) {
        // The weapon controller says when it aims; its scope camera and red-dot point place the dot.
        Ref<game::WeaponScript> weapon(ws);
        // The Ref is checked on every call, so the overlay reads "not aiming" once the weapon is
        // gone.
        overlay.aiming = [weapon] { return weapon && weapon->isAiming; };
        overlay.camera = ws->gunCamera;
        if (Transform* red = ws->redpoint.get()) overlay.sightPoint.Reset(red->gameObject());
        return;
    }
    // A weapon without its controller (a display model, a test rig): the animator's "Aim" bool.
    Ref<GameObject> root(&weaponRoot);
    // The animator is looked up at each call, and the parameter is checked before it is read.
    overlay.aiming = [root]() {
        GameObject* w = root.get();
        Animator* a = w ? w->GetComponentInChildren<Animator>(true) : nullptr;
        return a && a->HasParameter("Aim") && a->GetBool("Aim");
    };
    if (Transform* t = weaponRoot.transform().Find("Arms/GunCamera"))
        overlay.camera.Reset(t->gameObject()->GetComponent<Camera>());
    // Falls back to a camera anywhere in the weapon when the usual path gives none.
    if (!overlay.camera) overlay.camera.Reset(weaponRoot.GetComponentInChildren<Camera>(true));
    GameObject* point = FindNamed(weaponRoot, "redpoint");
    // "Sight" stands in only when there is no "redpoint"; with neither, the reference is reset to
    // null.
    if (!point) point = FindNamed(weaponRoot, "Sight");
    overlay.sightPoint.Reset(point);
}

}  // namespace content
