/*
 * Turns the current frame into a BotView, the snapshot a bot acts on in place of the game's own
 * state. Look reads the battle panel, the weapon in hand and its camera, then projects each animal
 * to pixels and keeps those that pass the tests for screen, lens and line of sight. The small
 * helpers read display objects, cast the sight rays and tell dead animals by their animation. Look
 * keeps nothing between calls, so it must run after a frame to be up to date.
 */
#include "app/BotEyes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "animals/BirdBase.h"
#include "animals/GroundAniBase.h"
#include "battle/BattleHint.h"
#include "battle/BattlePanel.h"
#include "content/SightOverlay.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "weapons/CameraControl.h"
#include "weapons/WeaponScript.h"

namespace app {

using namespace platform;

namespace {

// Active children under a display folder (the edge arrows in use).
int ShownChildren(Transform* t) {
    // The folder is active in the hierarchy from here on, so activeSelf is enough to tell whether
    // a direct child shows.
    if (!t || !t->gameObject()->activeInHierarchy()) return 0;
    int n = 0;
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->activeSelf()) ++n;
    return n;
}

// The scale test treats an object shrunk to almost nothing as hidden, although it is still active.
bool Shown(Transform* t) { return t && t->gameObject()->activeInHierarchy() && t->localScale().x > 0.01f; }

// "8/8" as the bullet counter shows it: the first number.
int ShownBullets(Text* t) {
    if (!t || !t->gameObject()->activeInHierarchy()) return -1;
    const std::string& s = t->text;
    int v = -1;
    // Parsing stops at the first character that is not a digit, so "12/30" gives 12. Empty text, a
    // leading space or a number too big for int sets an error and yields -1, the same as a hidden
    // counter.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : -1;
}

// Whether the line of sight from the eye to `at` first meets `self` (or a part of it).
bool InSight(const Vector3& eye, const Vector3& at, const GameObject& self) {
    const Vector3 d = at - eye;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A zero length would make the division below meaningless.
    if (len <= 0.f) return false;
    RaycastHit hit;
    // The ray runs 2 units past the target, so a collider surface lying slightly behind the point
    // still counts.
    if (!Physics::Raycast(eye, d / len, hit, len + 2.f)) return false;
    // The collider hit may sit on a child object, so its parents are climbed until the animal's
    // root is found.
    for (Transform* t = &hit.collider->transform(); t; t = t->parent())
        if (t->gameObject() == &self) return true;
    return false;
}

// A dead animal lies still: its death clip plays (or it is falling out of the sky).
bool LooksDead(GameObject& go, bool bird) {
    Animator* an = go.GetComponentInChildren<Animator>();
    // Without an animator there is no death clip to recognise, so the animal counts as alive.
    if (!an) return false;
    const auto info = an->GetCurrentAnimatorStateInfo(0);
    return bird ? info.IsName("fall") || info.IsName("grounddeath") : info.IsName("die");
}

// A projected point. When ok is false, at is still the pixel position for a point off the screen
// or outside the lens, but (0, 0) for one beyond the clip planes.
struct Drawn {
    Vector2 at;
    bool ok;
};

}  // namespace

BotView Look() {
    BotView v;
    v.width = Screen::width();
    v.height = Screen::height();
    v.slowMotion = Time::timeScale() < 0.5f;
    if (!game::GameManager::HasInstance()) return v;
    auto& gm = game::GameManager::Instance();
    game::BattlePanel* hud = game::BattlePanel::instance;
    game::WeaponScript* weapon = gm.nowWeapon.get();
    Camera* cam = weapon ? weapon->gunCamera.get() : nullptr;
    v.inBattle = hud && hud->gameObject()->activeInHierarchy() && weapon && cam &&
                 weapon->gameObject()->activeInHierarchy() && gm.gameState == game::GameState::Battle;
    // Outside battle only the screen size and slowMotion are filled in; the rest keeps its
    // defaults, with no animals.
    if (!v.inBattle) return v;
    v.countdown = Shown(hud->ready.get()) || Shown(hud->go.get());
    v.hint = game::BattleHint::Showing();
    v.bullets = ShownBullets(hud->Text_BulletNum.get());
    v.arrowsLeft = ShownChildren(hud->leftarrowf.get());
    v.arrowsRight = ShownChildren(hud->rightarrowf.get());
    v.fov = cam->fieldOfView;
    v.sensitivity = game::CameraControl::AimSensitivity();
    if (game::CameraControl* cc = gm.cameraControl.get()) {
        v.turnPerPixel = cc->TurnPerPixel();
        // The scene scrolls past as the view turns: the eye reads an animal's own motion against it.
        v.viewYaw = game::CameraControl::ClampAngle(cc->transform().localEulerAngles().y);
        // The sign is flipped because viewPitch counts upward turns as positive.
        if (GameObject* arms = cc->arms.get())
            v.viewPitch = -game::CameraControl::ClampAngle(arms->transform().localEulerAngles().x);
    }

    // The weapon's pose: how far it has come up, or whether it kicks or reloads.
    if (Animator* an = weapon->animator.get()) {
        const auto info = an->GetCurrentAnimatorStateInfo(0);
        // normalizedTime goes on past 1 once the clip has played through, so 1.4 becomes 1. In any
        // other state raise stays 0, which also keeps the sniper's lens off below.
        if (info.IsName("Aim")) v.raise = std::min(1.f, info.normalizedTime);
        v.firing = info.IsName("AimShoot") || info.IsName("Reload") || info.IsName("Reload 0");
    }
    const bool sniper = weapon->weaponType == game::WeaponType::SR;
    if (sniper) {
        v.crosshair = {static_cast<float>(v.width / 2), static_cast<float>(v.height / 2)};
        if (v.raise >= 1.f) {
            const auto lens = content::SightOverlay::LensFor(v.width, v.height);
            v.lens = true;
            v.lensCentre = lens.centre;
            v.lensRadius = lens.radius;
        }
    } else if (Transform* dot = weapon->redpoint.get()) {
        const Vector3 p = cam->WorldToScreenPoint(dot->position());
        // A dot behind the camera has no usable projection, so the middle of the screen stands in.
        v.crosshair = p.z > 0 ? Vector2(p.x, p.y) : Vector2(v.width / 2.f, v.height / 2.f);
    }

    const Vector3 eye = cam->transform().position();
    auto draw = [&](const Vector3& world) -> Drawn {
        const Vector3 p = cam->WorldToScreenPoint(world);
        if (p.z <= cam->nearClipPlane || p.z > cam->farClipPlane) return {{0, 0}, false};
        const Vector2 s{p.x, p.y};
        if (s.x < 0 || s.y < 0 || s.x > static_cast<float>(v.width) || s.y > static_cast<float>(v.height))
            return {s, false};
        if (v.lens) {
            const Vector2 d = s - v.lensCentre;
            // Squared lengths spare a root: with radius 200, an offset of (120, 150) gives 36900
            // against 40000 and is inside.
            if (d.x * d.x + d.y * d.y > v.lensRadius * v.lensRadius) return {s, false};
        }
        return {s, true};
    };
    // Adds one animal to the view or drops it. It relies on draw, which reads v.lens, so the
    // weapon's pose must be settled first.
    auto see = [&](GameObject& go, Vector3 centre, float radius, bool bird) {
        if (LooksDead(go, bird)) return;
        const Drawn body = draw(centre);
        // The ray is cast only for a centre that is drawn.
        const bool bodySeen = body.ok && InSight(eye, centre, go);
        SeenAnimal a;
        if (Transform* head = go.transform().Find("head")) {
            const Drawn h = draw(head->position());
            if (h.ok && InSight(eye, head->position(), go)) a.head = h.at;
        }
        // A big animal close up through the scope: its head in the lens is seen even when the
        // middle of its body is beyond the rim.
        if (!bodySeen && !(a.head && cam->WorldToScreenPoint(centre).z > cam->nearClipPlane)) return;
        // When only the head is seen, this point may lie outside the lens or the screen.
        a.body = bodySeen ? body.at : Vector2(cam->WorldToScreenPoint(centre));
        a.bird = bird;
        const Vector3 p0 = cam->WorldToScreenPoint(centre),
                      p1 = cam->WorldToScreenPoint(centre + Vec3::up * radius);
        // The size is the pixel distance between the centre and a point one radius above it:
        // heights 400 and 436 give 36. The floor of 1 keeps a far animal from having no size.
        a.radiusPx = std::max(1.f, std::fabs(p1.y - p0.y));
        v.animals.push_back(a);
    };
    for (game::GroundAniBase* g : GameObject::FindObjectsOfType<game::GroundAniBase>()) {
        GameObject& go = *g->gameObject();
        auto* body = go.GetComponent<CapsuleCollider>();
        const Vector3 centre = go.transform().TransformPoint(body ? body->center : Vector3(0.f, 0.5f, 0.f));
        // The collider's radius is in local units, so the world scale is applied: 0.5 at scale 2
        // gives 1.
        const float r = (body ? body->radius : 0.5f) * go.transform().lossyScale().y;
        see(go, centre, r, false);
    }
    for (game::BirdBase* b : GameObject::FindObjectsOfType<game::BirdBase>()) {
        GameObject& go = *b->gameObject();
        auto* body = go.GetComponent<SphereCollider>();
        const Vector3 centre = go.transform().TransformPoint(body ? body->center : Vector3(0.f));
        const float r = (body ? body->radius : 0.3f) * go.transform().lossyScale().y;
        see(go, centre, r, true);
    }
    return v;
}

}  // namespace app
