/*
 * Drops a thrown can to the ground, then makes the landing place a lure with a limited number of
 * spots. FixedUpdate and OnTriggerEnter both lead to Land once a trigger contact and the downward
 * ray agree. Land builds the spots before it tells the animals, because an animal that accepts
 * asks for its spot during that very call. TimerCR later releases the animals and hands plume and
 * can back to CanManager.
 */
#include "animals/CanFood.h"

#include <cmath>

#include "animals/CanManager.h"
#include "animals/IEnemyAttracted.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "services/AudioManager.h"

namespace game {

using namespace platform;

Color CanFood::ColorOf(MyEnemyData::Food kind) {
    switch (kind) {
        case MyEnemyData::Food::can_mutton:
            return {0.9f, 0.6f, 0.27f, 1};
        case MyEnemyData::Food::can_vegetables:
            return {0.43f, 0.9f, 0.27f, 1};
        default:
            return {0.27f, 0.72f, 0.91f, 1};
    }
}

// A pooled can is thrown again and again, so each activation restarts the fall clock and the
// landing flags.
void CanFood::OnEnable() {
    t = 0;
    move = true;
    v = 0;
    a = 2;
    landed_ = false;
    touching_ = false;
}

void CanFood::FixedUpdate() {
    if (!move) return;
    const float dt = Time::fixedDeltaTime();
    t += dt;
    // The fall speed grows with the square of the time: with a at 2 it is 1 unit per second after
    // 1 s and 9 after 3 s.
    v = t * t * a / 2;
    transform().Translate(Vector3(0, -1, 0) * dt * v);
    transform().Translate(hdir * dt * hv);
    // A trigger contact says the can is inside the ground's bounds; the ground itself is met when
    // it is right under the can.
    if (touching_ && OnGround()) Land();
}

bool CanFood::OnGround() const {
    RaycastHit hit;
    // The ray starts 1 above the can and is 1.2 long, so it finds ground up to 0.2 below the can
    // and also ground it has sunk slightly into.
    const Vector3 from = transform().position() + Vector3(0, 1, 0);
    if (!Physics::Raycast(from, Vector3(0, -1, 0), hit, 1.2f)) return false;
    GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
    return go && (go->CompareTag("sceneobj") || go->CompareTag("rock"));
}

void CanFood::AddHV(const Vector3& dir, float speed) {
    hdir = dir;
    hv = speed;
}

void CanFood::OnTriggerEnter(Collider* other) {
    if (!other || landed_ || !move) return;
    GameObject* go = other->gameObject();
    if (!go->CompareTag("sceneobj") && !go->CompareTag("rock")) return;
    // The flag stays set after the contact, so FixedUpdate keeps probing if the ground is not yet
    // under the can.
    touching_ = true;
    if (OnGround()) Land();
}

void CanFood::Land() {
    landed_ = true;
    const Vector3 here = transform().position();
    pos.clear();
    for (int k = 0; k < 4; ++k) {
        // The rings hold 3, 4, 5 and 6 spots at radii 2, 3.5, 5 and 6.5, with steps of 120, 90, 72
        // and 60 degrees.
        const int n = k + 3;
        const float radius = 2.f + 1.5f * static_cast<float>(k);
        const int step = 360 / n;
        for (int i = 0; i < n; ++i) {
            const float alpha = glm::radians(static_cast<float>(step * i));
            pos[k].push_back(here + Vector3(std::sin(alpha), 0, std::cos(alpha)) * radius);
        }
    }
    AudioManager::Instance().PlaySound(AudioType::can_on_floor, 1.f);
    move = false;
    if (ParticleEmitter* p = pt.get()) {
        p->transform().SetEulerAngles({-90, 1, 0});
        p->startColor = ColorOf(food);
        p->transform().SetPosition(here);
        p->Play();
    }
    StartRoutine(TimerCR());
    CanManager* manager = CanManager::instance;
    if (manager && manager->aliveAnimals) {
        for (Transform* t : manager->aliveAnimals()) {
            auto* lured = t ? t->gameObject()->GetComponent<IEnemyAttracted>() : nullptr;
            if (!lured) continue;
            lured->AttrackedBy(this, here);
            // An animal that refused is listed too, so DropAttracked must check whether it was
            // following this can.
            attractedanis.emplace_back(dynamic_cast<Component*>(lured));
        }
    }
}

Vector3 CanFood::GetOneTargetPos(Transform* e) {
    const Vector3 from = e ? e->position() : transform().position();
    // The map is ordered by ring, so the inner ring is used up first, and the nearest spot counts
    // only within that ring.
    for (auto it = pos.begin(); it != pos.end(); ++it) {
        auto& spots = it->second;
        if (spots.empty()) continue;
        size_t best = 0;
        float bestD = glm::distance(spots[0], from);
        for (size_t i = 1; i < spots.size(); ++i) {
            const float d = glm::distance(spots[i], from);
            if (d < bestD) {
                best = i;
                bestD = d;
            }
        }
        const Vector3 spot = spots[best];
        spots.erase(spots.begin() + static_cast<long>(best));
        // HasFreeSpot only asks whether the map is empty, so a used-up ring must leave it.
        if (spots.empty()) pos.erase(it);
        return spot;
    }
    return transform().position();  // every spot taken: the caller stays where it is
}

Routine CanFood::TimerCR() {
    co_await WaitForSeconds{lasttime};
    CanManager* manager = CanManager::instance;
    if (manager) manager->PutFire(pt.get());
    // The plume is let go before the can is pooled, so that the can's next landing does not replay
    // one that is fading out.
    pt = nullptr;
    auto lured = std::move(attractedanis);
    attractedanis.clear();
    for (auto& c : lured)
        if (auto* a = dynamic_cast<IEnemyAttracted*>(c.get())) a->DropAttracked(this);
    if (manager) manager->CollectOneCan(gameObject());
}

}  // namespace game
