/*
 * Drives the held weapon from aiming to the shot. Update casts the aiming ray into ray and hit,
 * passes the result to OnTargeted or OnDistargeted for the HUD and the blood bar, then raises or
 * lowers the weapon and fires on release. FireOneBullet and the two firing routines read that same
 * ray and hit, so the cast has to come before the firing step. Bullets are taken from
 * GameObjectPool and get their target through BulletScript::Active. Whether a release may fire is
 * decided by the animator's current state, so the state names used here must match those in the
 * animator. Sounds start from animation events, which become a sound name for the current weapon.
 */
#include "weapons/WeaponScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/IEnemyBloodUI.h"
#include "animals/IEnemyState.h"
#include "animals/IShowEnemyInfo.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/AudioType.h"
#include "weapons/BulletScript.h"
#include "weapons/EWeaponName.h"
#include "weapons/GameObjectPool.h"
#include "weapons/IBattleHud.h"

namespace game {

using namespace platform;

namespace {

void SetShown(Graphic* g, bool on) {
    if (g) g->SetEnabled(on);
}
// The panel image behind a HUD text sits on the text's parent object; a missing text or parent
// gives nullptr, which SetShown accepts.
Image* ParentImage(Text* t) {
    if (!t || !t->transform().parent()) return nullptr;
    return t->transform().parent()->gameObject()->GetComponent<Image>();
}
void Place(Component* c, Vector2 p) {
    if (!c) return;
    if (RectTransform* r = RectTransform::Of(c->gameObject())) r->SetAnchoredPosition(p);
}
// Spawned bullets are grouped under this child of the GameManager; when it is absent the callers
// leave the bullet where the pool put it.
Transform* BulletPoolContainer() {
    if (!GameManager::HasInstance()) return nullptr;
    return GameManager::Instance().transform().Find("BulletPool");
}
// Yaw of the weapon root under the scene camera, in [0, 360).
float WeaponYaw() {
    // The weapon root is taken to be the first child of "SceneCamera"; without it the yaw falls
    // back to 0. Repeat wraps the angle, so -90 becomes 270.
    GameObject* cam = GameObject::Find("SceneCamera");
    if (!cam || cam->transform().childCount() == 0) return 0.f;
    return Mathf::Repeat(cam->transform().GetChild(0)->eulerAngles().y, 360.f);
}
// Horizontal unit vector for a yaw in degrees: 0 gives (0, 0, 1) and 90 gives (1, 0, 0).
Vector3 AlongYaw(float deg) { return {std::sin(deg * Mathf::Deg2Rad), 0.f, std::cos(deg * Mathf::Deg2Rad)}; }

}  // namespace

// ---- engine callbacks -----------------------------------------------------------------------

void WeaponScript::Awake() {
    animator = GetComponent<Animator>();
    GameManager& gm = GameManager::Instance();
    // The count comes from the manager's current weapon, which need not be this component.
    // BulletNum holds that weapon's bulletCount, while the rounds left live in the GameManager.
    if (WeaponScript* now = gm.nowWeapon.get()) {
        BulletNum = now->mData.bulletCount;
        EventCenter::Broadcast(EventTypeEnum::Text_BulletNumByString, gm.BulletNumber(),
                               now->mData.bulletCount);
    }
}

void WeaponScript::Start() {
    // An unknown type is only logged, and weaponType keeps the value it had, Pistol by default.
    if (auto t = ParseWeaponType(mData.Type))
        weaponType = *t;
    else
        Log::Error("WeaponScript: weapon " + std::to_string(id) + " has no weapon type '" + mData.Type + "'");
    // The sway in LateUpdate is an offset from this resting place, so it is taken once, before any
    // sway has moved the weapon.
    initialSwayPosition = transform().localPosition();
}

void WeaponScript::OnEnable() {
    if (BattleHud()) ClearHudTexts();
}

void WeaponScript::OnDisable() { ClearHudTexts(); }

// Emptying the label does more than hide it: OnTargeted rewrites the HUD only when the label
// differs from the new text, so an emptied label gets filled again for the next animal.
void WeaponScript::ClearHudTexts() {
    IBattleHud* hud = BattleHud();
    if (!hud) return;
    if (Text* t = hud->target_describe_txt()) t->text.clear();
    if (Text* t = hud->Texr_Bullet()) t->text.clear();
    SetShown(ParentImage(hud->Texr_Bullet()), false);
    SetShown(hud->target_describe_icon(), false);
}

bool WeaponScript::InState(const char* state) const {
    Animator* an = animator.get();
    return an && an->GetCurrentAnimatorStateInfo(0).IsName(state);
}

// Holding the button doesn't count while the event system has a selected object, so pressing a UI
// control doesn't raise the weapon.
bool WeaponScript::GetGunMove() {
    EventSystem* es = EventSystem::current();
    return Input::GetMouseButton(0) && !(es && es->currentSelectedGameObject());
}
bool WeaponScript::GetGunShot() { return Input::GetMouseButtonUp(0); }

// With a height of 1000 the band ends at y = 60, and negative y is inside it too. A NaN or
// infinite pointer is never in the band, and a negative height is treated as 0.
bool WeaponScript::InLowerZone(Vector2 pointer, int screenHeight) {
    return std::isfinite(pointer.y) &&
           pointer.y <= kLowerBand * static_cast<float>(std::max(screenHeight, 0));
}

void WeaponScript::Update() {
    GameManager& gm = GameManager::Instance();
    Camera* gun = gunCamera.get();
    if (!gun) return;  // a template without its scope camera cannot aim

    // 1. The aiming ray.
    if (weaponType == WeaponType::SR) {
        // The scope looks through the middle of the screen; the halves are integer divisions, so a
        // height of 1081 gives 540.
        ray = gun->ScreenPointToRay(
            {static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2), 0.f});
    } else {
        // Open sights aim where the red point appears on screen: the gun camera projects it, and
        // the main camera casts through that pixel. Without a red point, a point one unit ahead of
        // the gun camera stands in.
        Camera* view = maincamera.get() ? maincamera.get() : gun;
        const Vector3 at =
            redpoint ? redpoint->position() : gun->transform().position() + gun->transform().forward();
        ray = view->ScreenPointToRay(gun->WorldToScreenPoint(at));
    }
    // Cleared first so that a miss leaves no collider from an earlier frame; the firing code takes
    // a null collider to mean that nothing was hit.
    hit = RaycastHit{};
    Physics::Raycast(ray.origin, ray.direction, hit, 1000.f);

    // 2. What is under the cross-hair.
    if (hit.collider && !isReloading && !InState("AimShoot") && gm.gameState == GameState::Battle)
        OnTargeted(hit);
    else
        OnDistargeted();

    // Targeting above still runs while the screen is locked; aiming, zooming and firing don't.
    if (gm.CantMoveScreen) return;

    Animator* an = animator.get();
    isReloading = InState("Reload") || InState("Reload 0");

    // 5. Raise or lower the weapon; zoom the scope.
    const float dt = Time::deltaTime();
    const bool inLowerZone = InLowerZone(Input::mousePosition(), Screen::height());
    const bool lowered = !GetGunMove() || inLowerZone || isReloading || InState("AimShoot") ||
                         gm.gameState != GameState::Battle;
    if (lowered) {
        // Closes a share of the remaining gap per frame: at fovSpeed 15 and dt 0.02 that is 0.3,
        // so 30 moves to 33 on the way to 40. During a burst the zoom is held, although the button
        // has been let go.
        if (aimFOVLerp && !isAutoFireing)
            gun->fieldOfView = Mathf::Lerp(gun->fieldOfView, defaultFov, fovSpeed * dt);
        isAiming = false;
        if (an) an->SetBool("Aim", false);
    } else {
        if (aimFOVLerp) gun->fieldOfView = Mathf::Lerp(gun->fieldOfView, aimFOV, fovSpeed * dt);
        isAiming = true;
        if (an) an->SetBool("Aim", true);
    }

    // 6. Release fires.
    bool releasedInAim = false;
    // Tests the animator's state and not isAiming, which the step above clears as soon as the
    // button isn't held.
    if (GetGunShot() && an && InState("Aim")) {
        releasedInAim = true;
        const float t = an->GetCurrentAnimatorStateInfo(0).normalizedTime;
        if (t < 1.f || inLowerZone) {
            // Lower from where the raise got to: still rising, or let go off the bottom edge.
            an->Play("Back", 0, 1.f - std::min(t, 1.f));
        } else if (gm.BulletNumber() <= 0) {
            an->SetBool("Aim", false);
        } else {
            // One round and one counted shot per release, whatever the weapon: a burst of five or
            // a full spread of pellets also costs one.
            if (!gm.InfinitiAmmo()) gm.SetBulletNumber(gm.BulletNumber() - 1);
            ++stats.shots;
            switch (weaponType) {
                case WeaponType::ShotGun:
                    an->Play("AimShoot", 0, 0.f);
                    if (fireParticle) fireParticle->Play();
                    StartRoutine(ShotGunFire());
                    break;
                case WeaponType::SMG:
                    // No animation or particles here, because AutoFire plays them again for each
                    // bullet of the burst.
                    StartRoutine(AutoFire(autoFireNum));
                    break;
                case WeaponType::Pistol:
                case WeaponType::SR:
                    an->Play("AimShoot", 0, 0.f);
                    if (fireParticle) fireParticle->Play();
                    FireOneBullet();
                    break;
            }
        }
    }
    // Sent for every release in the "Aim" state, even when nothing was fired.
    if (releasedInAim) {
        BulletNum = mData.bulletCount;
        EventCenter::Broadcast(EventTypeEnum::Text_BulletNumByString, gm.BulletNumber(), mData.bulletCount);
    }
}

void WeaponScript::LateUpdate() {
    if (!weaponSway) return;
    const float px = Input::GetAxis("Mouse X"), py = Input::GetAxis("Mouse Y");
    // The weapon lags against the mouse: an axis value of 1 shifts it by -0.02, and 5 would give
    // -0.1 but is clamped to -0.06. It then eases towards that offset from its resting place.
    const Vector3 target = Vector3(Mathf::Clamp(-px * swayAmount, -maxSwayAmount, maxSwayAmount),
                                   Mathf::Clamp(-py * swayAmount, -maxSwayAmount, maxSwayAmount), 0.f) +
                           initialSwayPosition;
    transform().SetLocalPosition(
        Lerp(transform().localPosition(), target, Time::deltaTime() * swaySmoothValue));
}

// ---- firing -----------------------------------------------------------------------------------

float WeaponScript::WeaponInfluence() const {
    // The data table's row for this id wins; the weapon's own mData serves when the table has
    // none.
    const MyWeaponData* row = MyData::GetMyWeaponDataByID(id);
    return row ? row->influenceLength : mData.influenceLength;
}

void WeaponScript::FireOneBullet() {
    Camera* gun = gunCamera.get();
    if (!gun) return;
    const Vector3 T = hit.collider ? hit.point : ray.direction * 10000.f;
    const Vector3 V = gun->transform().position() + 5.f * AlongYaw(WeaponYaw());
    // Starts the bullet 5 units behind V on the line from the target through V, so it flies
    // through V towards T. With the camera at the origin, yaw 0 and T = (0, 0, 100), V is (0, 0,
    // 5) and the bullet starts at (0, 0, 0).
    const Vector3 spawn = V + 5.f * Normalized(V - T);
    GameObject* b = GameObjectPool::Instance().CreateObject(item_bullet, spawn, gun->transform().rotation());
    if (!b) {
        Log::Error("WeaponScript: weapon " + std::to_string(id) + " has no bullet template");
        return;
    }
    if (Transform* pool = BulletPoolContainer()) b->transform().SetParent(pool, true);
    if (BulletScript* bs = b->GetComponent<BulletScript>())
        bs->Active(T, hit.collider, weaponType == WeaponType::SR, WeaponInfluence(), &gun->transform());
}

Routine WeaponScript::AutoFire(int Count) {
    // Keeps Update from zooming out until the burst ends. The wait also follows the last bullet,
    // so five bullets hold the flag for about 0.3 seconds.
    isAutoFireing = true;
    for (int i = 0; i < Count; ++i) {
        Log::Info("Shoot");
        if (Animator* an = animator.get()) an->Play("AimShoot", 0, 0.f);
        if (fireParticle) fireParticle->Play();
        FireOneBullet();  // the ray and hit of this moment: the burst follows the aim
        co_await WaitForSeconds(0.06f);
    }
    isAutoFireing = false;
}

Routine WeaponScript::ShotGunFire() {
    // Every pellet goes to the one hit the ray found when the trigger was let go.
    const Vector3 T = hit.collider ? hit.point : ray.direction * 10000.f;
    // The pellets are spread over several frames, in which the target may disappear, so it is held
    // through a Ref and looked up again for each pellet. hadTarget tells a lost target from a shot
    // that hit nothing.
    Ref<Collider> target(hit.collider);
    const bool hadTarget = hit.collider != nullptr;
    const float influence = WeaponInfluence();
    for (size_t i = 0; i < shotGunBulletPosList.size(); ++i) {
        Transform* point = shotGunBulletPosList[i].get();
        Camera* gun = gunCamera.get();
        // Once the struck target is gone the remaining pellets are skipped; after a miss they all
        // still fly towards the far point.
        if (point && gun && !(hadTarget && !target)) {
            // The first pellet keeps its spawn point's own direction; the others get a random
            // pitch and yaw, within 2 degrees either way by default.
            if (i > 0)
                point->SetLocalEulerAngles(
                    {Random::Range(bulletSpawnPointMinRotation, bulletSpawnPointMaxRotation),
                     Random::Range(bulletSpawnPointMinRotation, bulletSpawnPointMaxRotation), 0.f});
            GameObject* b =
                GameObjectPool::Instance().CreateObject(item_bullet, point->position(), point->rotation());
            if (b) {
                if (Transform* pool = BulletPoolContainer()) b->transform().SetParent(pool, true);
                if (BulletScript* bs = b->GetComponent<BulletScript>())
                    bs->Active(T, target.get(), false, influence, &gun->transform());
            }
        }
        // One spawn point per frame, and a skipped point takes its frame as well.
        co_await NextFrame{};
    }
}

// Only starts the animation. Update recognises the state, sets isReloading from it and keeps the
// weapon lowered; the round count isn't changed here.
void WeaponScript::Reload() {
    if (Animator* an = animator.get()) an->Play("Reload", 0, 0.f);
}

void WeaponScript::SetSRCameraFOV() {
    if (Camera* c = SRCamera.get()) c->fieldOfView = 54.f;
}

// ---- the cross-hair's target --------------------------------------------------------------------

void WeaponScript::OnTargeted(const RaycastHit& h) {
    if (!h.collider) {
        OnDistargeted();
        return;
    }
    GameObject* go = h.collider->gameObject();
    IShowEnemyInfo* info = go->GetComponent<IShowEnemyInfo>();
    IEnemyBloodUI* blood = go->GetComponent<IEnemyBloodUI>();
    IEnemyState* state = go->GetComponentInParent<IEnemyState>();
    // The collider may belong to a body part, so the search climbs the parents to the first one
    // with info. Bar and state are then read from that same object, replacing whatever the
    // collider itself offered.
    if (!info) {
        GameObject* p = go->ParentObject();
        for (int depth = 0; p && depth < 999; ++depth, p = p->ParentObject())
            if ((info = p->GetComponent<IShowEnemyInfo>())) {
                blood = p->GetComponent<IEnemyBloodUI>();
                state = p->GetComponent<IEnemyState>();
                break;
            }
        if (!info) {
            OnDistargeted();
            return;
        }
    }

    if (IBattleHud* hud = BattleHud()) {
        const std::string all = info->GetInfo();
        // The first line is the name and the rest the money text: "Deer\n50" splits into "Deer"
        // and "50". Without a line break the whole text is the name and the money text is empty.
        const size_t nl = all.find('\n');
        const std::string nameLine = all.substr(0, nl);
        const std::string moneyLine = nl == std::string::npos ? std::string() : all.substr(nl + 1);
        Text* label = hud->target_describe_txt();
        if (label && label->text != moneyLine) {
            label->text = moneyLine;
            if (Text* n = hud->Texr_Bullet()) n->text = nameLine;
            SetShown(ParentImage(hud->Texr_Bullet()), true);
            SetShown(hud->target_describe_icon(), true);
            // Well below the cross-hair, where it hides neither the aim point nor the animal under
            // it: under the scope's lens, or a third of the way down for an open sight.
            const bool sr = weaponType == WeaponType::SR;
            // The name panel sits at y, with the label and icon 70 below it: -670 under a scope,
            // -400 for an open sight.
            const float y = sr ? -600.f : -330.f;
            Place(label, Vector2(20, y - 70));
            Place(hud->target_describe_icon(), Vector2(-20, y - 70));
            if (hud->Texr_Bullet() && hud->Texr_Bullet()->transform().parent())
                Place(hud->Texr_Bullet()->transform().parent(), Vector2(0, y));
        }
    }

    // Something with info but no blood bar isn't kept as a target.
    if (!blood) {
        OnDistargeted();
        return;
    }
    blood->ShowUI();
    GameManager::Instance().targetEnemyInfo = info;
    // Runs while lasthitc still holds the previous animal, so that one's bar is closed and not the
    // new one. It also clears the HUD texts and targetEnemyInfo, which the next frame's call sets
    // again.
    if (lasthitc.get() != blood) OnDistargeted();
    lasthitc = blood;
    lastestate = state;
}

void WeaponScript::OnDistargeted() {
    if (GameManager::HasInstance()) GameManager::Instance().targetEnemyInfo = nullptr;
    ClearHudTexts();
    if (IEnemyBloodUI* bar = lasthitc.get()) {
        IEnemyState* st = lastestate.get();
        // An animal running to attack keeps its bar open even when the cross-hair leaves it.
        if (!(st && st->CurrentState() == AnimalState::runtoattack)) bar->CloseUI();
    }
    lasthitc = nullptr;
    lastestate = nullptr;
}

// ---- sounds -----------------------------------------------------------------------------------

std::string WeaponScript::WeaponSoundName(int weaponId, int num) {
    // Weapon 2 is SR03, so num 1 gives "SR03_换弹" (reload), 2 the chambering sound, 3 the aiming
    // sound and any other num plain "SR03". An id without a name uses its number instead.
    std::string name(EWeaponNameOf(weaponId));
    if (name.empty()) name = std::to_string(weaponId);
    switch (num) {
        case 1:
            return name + "_换弹";
        case 2:
            return name + "_上膛";
        case 3:
            return name + "_瞄准";
        default:
            return name;
    }
}

void WeaponScript::PlayWeaponAudioSource(int num) { PlayWeaponFireAudio(num); }

void WeaponScript::PlayWeaponFireAudio(int num) {
    GameManager& gm = GameManager::Instance();
    // The manager's current weapon decides the sound; this component's own id is used only when
    // there is none.
    const int weaponId = gm.nowWeapon ? gm.nowWeapon->id : id;
    const std::string name = WeaponSoundName(weaponId, num);
    auto type = ParseAudioType(name);
    if (!type) {
        Log::Warning("WeaponScript: no sound named '" + name + "'");
        return;
    }
    AudioManager::Instance().PlaySound(*type, 1.f);
}

bool WeaponScript::OnAnimationEvent(const std::string& function) {
    static const std::string kPrefix = "PlayWeaponAudioSource(";
    // The prefix test comes first, so back() is never called on an empty string. Returning false
    // tells the caller that the event was not handled here.
    if (function.rfind(kPrefix, 0) != 0 || function.back() != ')') return false;
    // atoi stops at the closing bracket: "PlayWeaponAudioSource(2)" gives 2, and empty brackets
    // give 0, the plain weapon sound.
    PlayWeaponAudioSource(std::atoi(function.c_str() + kPrefix.size()));
    return true;
}

}  // namespace game
