/*
 * Carries one shot from being enabled to being switched off. OnEnable takes the weapon's power and
 * starts the lifetime timer, so it has to come before Active, which sorts the hit by the
 * collider's tag. Active then either ends the shot at once or starts a flight, whose tween
 * finishes in HitedEffect or SwitchOff. ApplyHit deals the damage and Influence spreads the alarm
 * to the animals nearby. A shot in bullet time changes the global time scale and blanks other
 * cameras; OnDisable undoes both, however the shot ended.
 */
#include "weapons/BulletScript.h"

#include <cmath>

#include "animals/BirdBase.h"
#include "animals/GroundAniBase.h"
#include "animals/IEnemyFlee.h"
#include "animals/IEnemyInfo.h"
#include "animals/IEnemyRunAttack.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CombatText.h"
#include "weapons/GameObjectPool.h"
#include "weapons/IEnemyRoster.h"
#include "weapons/Treespr.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

namespace {
// Heading of the first child of SceneCamera, from 0 to 360 degrees. Without that object or child
// it is 0, and Fly then offsets the start along +z.
float WeaponYaw() {
    GameObject* cam = GameObject::Find("SceneCamera");
    if (!cam || cam->transform().childCount() == 0) return 0.f;
    return Mathf::Repeat(cam->transform().GetChild(0)->eulerAngles().y, 360.f);
}
// The head is recognised by its object's name, whatever its tag, so ApplyHit has to keep it apart
// from the tagged body.
bool IsAnimalCollider(const GameObject& go) {
    return go.name == "head" || go.CompareTag("Enemy") || go.CompareTag("Bird");
}
}  // namespace

void BulletScript::Awake() {
    // The template's value: every shot's lifetime is made from it, never from the last shot's.
    templateDestroyAfter_ = destroyAfter;
    awoken_ = true;
}

void BulletScript::OnEnable() {
    // The template value must be stored before destroyAfter is overwritten below. Stored later, a
    // template of 1 could be read as 4, and a slow bullet would then last 16 instead of 4.
    if (!awoken_) Awake();
    GameManager& gm = GameManager::Instance();
    Power = gm.nowWeapon ? static_cast<int>(gm.nowWeapon->mData.power) : 0;
    lifetime_ = templateDestroyAfter_;
    if (ShowSlowCamera) {
        lifetime_ = templateDestroyAfter_ * 4.f;
        if (Transform* b = bulletObj.get()) {
            b->SetLocalRotation(Quaternion(1, 0, 0, 0));
            if (Transform* look = b->Find("子弹")) look->gameObject()->SetActive(true);
            // One rig per bullet, made the first time and carried from shot to shot.
            if (!CameraClone && SlowCamera) {
                if (GameObject* rig = Resources::Instantiate(*SlowCamera, b)) {
                    // Hidden until BulletTime shows it. Showing it is also what runs the rig's
                    // OnEnable and so restarts its spin for each slow shot.
                    rig->SetActive(false);
                    CameraClone = &rig->transform();
                }
            }
        }
    }
    destroyAfter = lifetime_;
    // A timer left from an earlier shot would switch this one off too soon.
    if (DestroyAfterCoruntine) StopRoutine(DestroyAfterCoruntine);
    DestroyAfterCoruntine = StartRoutine(DestroyAfterCR(lifetime_));
    mscore = 0;
}

Routine BulletScript::DestroyAfterCR(float seconds) {
    co_await WaitForSeconds(seconds);
    SwitchOff();
}

void BulletScript::OnDisable() {
    Tweens::Kill(this);
    // The two lists run in parallel, so a camera that has gone away is skipped without shifting
    // the masks of the others.
    for (size_t i = 0; i < cms.size(); ++i)
        if (Camera* c = cms[i].get(); c && i < cmsCullingMasks.size()) c->cullingMask = cmsCullingMasks[i];
    cms.clear();
    cmsCullingMasks.clear();
    if (ShowSlowCamera) {
        if (Transform* b = bulletObj.get())
            if (Transform* look = b->Find("子弹")) look->gameObject()->SetActive(false);
        ShowRig(false);
    }
    // Needed here as well as in Active, because the timer or Close can end a bullet in the middle
    // of a slow flight.
    Time::SetTimeScale(1.f);
    DestroyAfterCoruntine = {};
    flightCR_ = {};
    EventCenter::Broadcast(EventTypeEnum::AddScore, mscore);
}

void BulletScript::ShowRig(bool on) {
    if (Transform* rig = CameraClone.get()) rig->gameObject()->SetActive(on);
}

void BulletScript::SwitchOff() {
    // Without a pool the object is deactivated directly, which still brings OnDisable and its
    // restoring work.
    if (GameObjectPool::HasInstance())
        GameObjectPool::Instance().CloseGameObjectImmediately(gameObject());
    else
        gameObject()->SetActive(false);
}

// Plays on the parent's audio source, since the bullet is often switched off right after and would
// cut off a sound of its own. A null clip replays what the source already holds.
void BulletScript::PlayOnContainer(const std::shared_ptr<AudioClip>& clip) {
    Transform* p = transform().parent();
    AudioSource* src = p ? p->gameObject()->GetComponent<AudioSource>() : nullptr;
    if (!src) return;
    if (clip) src->SetClip(clip);
    src->Play();
}

void BulletScript::StopContainer() {
    Transform* p = transform().parent();
    if (AudioSource* src = p ? p->gameObject()->GetComponent<AudioSource>() : nullptr) src->Stop();
}

void BulletScript::Active(const Vector3& pos, Collider* collider, bool sr, float influenceLength,
                          Transform* guntrans) {
    // The old flight goes first: its landing callback could otherwise resolve a hit or switch the
    // bullet off during the new shot. Clearing the trails avoids a streak from the old place to
    // the new one.
    Tweens::Kill(this);
    if (flightCR_) StopRoutine(flightCR_);
    flightCR_ = {};
    if (Transform* b = bulletObj.get())
        for (TrailRenderer* t : b->gameObject()->GetComponentsInChildren<TrailRenderer>(true)) t->Clear();
    for (TrailRenderer* t : gameObject()->GetComponents<TrailRenderer>()) t->Clear();
    targetpos = pos;

    if (!collider) {  // a miss: the bullet waits out its timer where it was put
        Time::SetTimeScale(1.f);
        ShowRig(false);
        return;
    }
    GameObject& go = *collider->gameObject();
    // This branch does not return. A tree that falls or sways goes on to the end of the method,
    // where the time scale is reset and the bullet switched off.
    if (go.CompareTag("Tree")) {
        if (Treespr* tree = go.GetComponent<Treespr>()) {
            if (Random::Range(0, 10) < 4) {
                tree->Die();
                PlayOnContainer(treefalldown);
            } else {
                tree->Wobble();
                PlayOnContainer(treewobble);
            }
        }
    } else if (go.CompareTag("sceneobj") || go.CompareTag("rock")) {
        Time::SetTimeScale(1.f);
        ShowRig(false);
        PlayOnContainer(groundshot);
        SwitchOff();
        // Looked up on the first ground or rock hit and then kept. The effect is a scene object
        // apart from the bullet, so it can play after SwitchOff.
        if (!hitfx)
            if (GameObject* light = GameObject::Find("ShowModelLight");
                light && light->transform().childCount() > 0)
                hitfx = light->transform().GetChild(0)->gameObject();
        if (GameObject* fx = hitfx.get()) {
            fx->transform().SetPosition(pos);
            fx->SetActive(true);
            for (ParticleEmitter* e : fx->GetComponentsInChildren<ParticleEmitter>(true)) {
                e->Clear();
                e->Play();
            }
        }
        // No animal was struck, so the alarm spreads from the point of impact and nobody is left
        // out of it.
        Influence(nullptr, influenceLength, pos);
        return;
    }

    if (IsAnimalCollider(go)) {
        if (sr) {
            // Time slows before the flight starts, so the whole flight runs at the slow scale. The
            // hit waits for the landing, and the collider is passed along for it.
            BulletTime();
            Fly(pos, guntrans, true, collider, influenceLength);
        } else {
            // Resolved now; the flight that follows is only seen.
            ApplyHit(collider, influenceLength);
            Fly(pos, guntrans, false, nullptr, 0.f);
        }
        return;
    }
    // Reached by trees and by colliders with none of the tags above: nothing flies, and the bullet
    // ends here.
    Time::SetTimeScale(1.f);
    ShowRig(false);
    SwitchOff();
}

void BulletScript::Fly(const Vector3& pos, Transform* guntrans, bool resolveOnLanding, Collider* collider,
                       float influenceLength) {
    const float yaw = WeaponYaw() * Mathf::Deg2Rad;
    // Starts 5 units ahead of the gun along the view's heading: a yaw of 90 degrees gives an
    // offset of (5, 0, 0).
    const Vector3 from = (guntrans ? guntrans->position() : transform().position()) +
                         5.f * Vector3(std::sin(yaw), 0.f, std::cos(yaw));
    transform().SetPosition(from);
    targetpos = pos;
    // With the start almost on the target there is no direction to look along.
    if (glm::length(pos - from) > 1e-4f) transform().LookAt(pos);
    Transform* parent = transform().parent();
    // The path is kept in the parent's space because the tween writes the local position; if the
    // parent moves, the path moves with it.
    const Vector3 localFrom = parent ? parent->InverseTransformPoint(from) : from;
    const Vector3 localTo = parent ? parent->InverseTransformPoint(pos) : pos;
    // A thousand units per second of game time: 100 units take 0.1 seconds, or about 10 on the
    // clock in bullet time.
    const float seconds = Distance(from, pos) / 10.f * 0.01f;
    if (flightCR_) StopRoutine(flightCR_);
    flightCR_ = StartRoutine(
        FlightCR(localFrom, localTo, seconds, resolveOnLanding, Ref<Collider>(collider), influenceLength));
}

Routine BulletScript::FlightCR(Vector3 localFrom, Vector3 localTo, float seconds, bool resolveOnLanding,
                               Ref<Collider> target, float influenceLength) {
    // From the next frame on: the frame that fired has already counted its time at full speed.
    co_await NextFrame{};
    Ref<Transform> self(&transform());
    Tweens::To([localFrom] { return localFrom; },
               [self](Vector3 p) {
                   if (Transform* t = self.get()) t->SetLocalPosition(p);
               },
               localTo, seconds)
        ->SetEase(Ease::Linear)
        .SetTarget(this)
        .SetLink(gameObject())
        .OnComplete([this, self, target, resolveOnLanding, influenceLength] {
            if (!self) return;
            // When this is false the damage was already dealt in Active, so landing must only
            // switch the bullet off, or the animal would be hit twice.
            if (resolveOnLanding)
                HitedEffect(target.get(), influenceLength);
            else
                SwitchOff();
        });
}

void BulletScript::HitedEffect(Collider* collider, float influenceLength) {
    if (!collider) {
        SwitchOff();  // the animal went away in flight: nothing to hit
        return;
    }
    ApplyHit(collider, influenceLength);
    SwitchOff();
}

void BulletScript::ApplyHit(Collider* collider, float influenceLength) {
    if (!collider) return;
    if (AudioSource* own = GetComponent<AudioSource>()) own->Stop();
    GameObject& go = *collider->gameObject();
    const Vector3 at = collider->transform().position() - Vector3(0.f, 0.25f, 0.f);
    Transform* hitAnimal = nullptr;
    // Deals one blow and keeps the statistics. Health is read before and after it: an animal with
    // 30 left that takes 40 counts as a hit and a kill, while a further blow to one already at 0
    // counts as a hit only.
    auto strike = [&](Component* animal, IEnemyInfo* info, int damage, bool critical) {
        if (!animal) return;
        const bool wasAlive = info && info->state() != AnimalState::die && info->currentHP() > 0;
        CombatText::CreateText(damage, at, critical, false, false);
        if (auto* g = dynamic_cast<GroundAniBase*>(animal)) g->Attacked(damage);
        if (auto* b = dynamic_cast<BirdBase*>(animal)) b->Attacked(damage);
        // The animal dies on its own a moment later; the blow that empties its health is the kill.
        if (wasAlive && info->currentHP() <= 0) ++WeaponScript::stats.kills;
        ++WeaponScript::stats.hits;
        hitAnimal = &animal->transform();
    };
    Transform* p = transform().parent();
    AudioSource* container = p ? p->gameObject()->GetComponent<AudioSource>() : nullptr;
    if (go.name == "head") {
        GroundAniBase* g = go.GetComponentInParent<GroundAniBase>();
        strike(g, g, 2 * Power, true);
        if (container && normalshot) container->SetClip(normalshot);
    }
    // The name is excluded because a head may also be tagged Enemy, and it would then take the
    // body's damage on top of the double one.
    if (go.CompareTag("Enemy") && go.name != "head") {
        if (container && normalshot) container->SetClip(normalshot);
        // The body, or a part on its bones (the torso, the neck): the animal is up the tree.
        GroundAniBase* g = go.GetComponentInParent<GroundAniBase>();
        strike(g, g, Power, false);
    }
    if (go.CompareTag("Bird")) {
        if (container && normalshot) container->SetClip(normalshot);
        BirdBase* b = go.GetComponent<BirdBase>();
        strike(b, b, Power, false);
    }
    // The branches above only choose the clip; it is started once here, on the parent, which keeps
    // sounding after the bullet is gone.
    if (container) container->Play();
    if (hitAnimal) Influence(hitAnimal, influenceLength, Vec3::zero);
}

void BulletScript::Influence(Transform* hitedTrans, float influenceLength, const Vector3& pos) {
    const IEnemyRoster* roster = GameObject::FindObjectOfType<IEnemyRoster>();
    if (!roster) return;
    const Vector3 centre = hitedTrans ? hitedTrans->position() : pos;
    for (Transform* a : roster->GetAllAliveEnemy()) {
        // The struck animal is skipped, as its reaction belongs to its own Attacked.
        if (a == hitedTrans) continue;
        if (Distance(a->position(), centre) > influenceLength) continue;
        GameObject* go = a->gameObject();
        IEnemyInfo* info = go->GetComponent<IEnemyInfo>();
        if (!info || info->state() == AnimalState::die) continue;
        // A ratio of 50 attacks and 49 flees. An animal at 50 or more that has no attack component
        // does nothing; it does not fall back to fleeing.
        if (info->attackRatio() >= 50) {
            if (auto* r = go->GetComponent<IEnemyRunAttack>()) r->EnemyRunAttack();
        } else if (auto* f = go->GetComponent<IEnemyFlee>()) {
            f->EnemyFlee();
        }
    }
}

void BulletScript::BulletTime() {
    // Each mask is saved before it is set to 0, which makes that camera draw no layers while the
    // rig's camera shows the shot. Call this once per shot: a second call before OnDisable would
    // save the zeros as the masks to restore.
    cms.clear();
    cmsCullingMasks.clear();
    if (GameObject* main = GameObject::FindWithTag("MainCamera"); main && main->transform().childCount() > 0)
        for (Camera* c : main->transform().GetChild(0)->gameObject()->GetComponentsInChildren<Camera>(true)) {
            cms.emplace_back(c);
            cmsCullingMasks.push_back(c->cullingMask);
            c->cullingMask = 0;
        }
    PlayOnContainer(bulletfly);
    Time::SetTimeScale(0.01f);
    ShowRig(true);
}

void BulletScript::Close() {
    // The flight is killed before anything else so that it cannot land and deal damage during the
    // stop. The sound and the hit effect live outside the bullet and need stopping separately.
    Tweens::Kill(this);
    if (flightCR_) StopRoutine(flightCR_);
    flightCR_ = {};
    Time::SetTimeScale(1.f);
    SwitchOff();
    StopContainer();
    if (GameObject* fx = hitfx.get())
        for (ParticleEmitter* e : fx->GetComponentsInChildren<ParticleEmitter>(true)) e->Stop();
}

void BulletScript::CloseAll() {
    for (BulletScript* b : GameObject::FindObjectsOfType<BulletScript>(false)) b->Close();
}

}  // namespace game
