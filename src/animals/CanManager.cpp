/*
 * Lends out food cans and scent plumes and takes them back, creating an instance only when the
 * pool has none that fits. Child transforms serve as the pools, while two lists of what is out
 * allow everything to be recalled at once. A plume normally passes through PutFire, which lets it
 * fade for eight seconds before it is pooled. Awake must run before the first loan because it sets
 * up the containers.
 */
#include "animals/CanManager.h"

#include <algorithm>

#include "platform/log/GameError.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

namespace game {

using namespace platform;

Transform* CanManager::Container(const char* name) {
    if (Transform* t = transform().Find(name)) return t;
    return &GameObject::Create(name, &transform())->transform();
}

void CanManager::Awake() {
    instance = this;
    yanpool = Container("yanpool");
    yanpoolactive = Container("yanpoolactive");
    pool = Container("pool");
    active = Container("active");
}

void CanManager::OnDestroy() {
    // A manager that has already taken over as the instance is left in place.
    if (instance == this) instance = nullptr;
}

GameObject* CanManager::GetOneCan(const std::string& canname) {
    auto find = [&]() -> GameObject* {
        for (int i = 0; i < pool->childCount(); ++i)
            if (pool->GetChild(i)->gameObject()->name == canname) return pool->GetChild(i)->gameObject();
        return nullptr;
    };
    GameObject* can = find();
    if (!can) {
        if (GameObject* made = Resources::Instantiate("My/" + canname, pool.get())) {
            // The search compares exact names, so a new can takes the plain name before find runs
            // again.
            made->name = canname;
            made->SetActive(false);
        }
        can = find();
    }
    if (!can) throw GameError("加载不到罐头");
    can->SetActive(true);
    outobjs.emplace_back(can);
    return can;
}

void CanManager::CollectOneCan(GameObject* can) {
    if (!can) return;
    std::erase_if(outobjs, [&](const Ref<GameObject>& r) { return !r || r.get() == can; });
    can->SetActive(false);
    can->transform().SetParent(pool.get(), true);
}

void CanManager::CollectAll() {
    // CollectOneCan erases from outobjs, so the loop walks a copy.
    auto out = outobjs;
    for (auto& c : out)
        if (c) CollectOneCan(c.get());
    outobjs.clear();
}

ParticleEmitter* CanManager::GetOnePt() {
    GameObject* go = yanpool->childCount() > 0 ? yanpool->GetChild(0)->gameObject()
                                               : Resources::Instantiate("My/yan", yanpool.get());
    auto* pt = go ? go->GetComponent<ParticleEmitter>() : nullptr;
    if (!pt) throw GameError("加载不到罐头");
    go->SetActive(true);
    // Moving the plume out of yanpool keeps the next call from handing out the same one.
    go->transform().SetParent(yanpoolactive.get(), true);
    pt->maxParticles = 1000;
    outpts.emplace_back(pt);
    return pt;
}

void CanManager::CollectOnePt(ParticleEmitter* pt) {
    if (!pt) return;
    pt->maxParticles = 1000;
    pt->Stop();
    // Clearing the live particles keeps the old scent from showing when the plume is reused.
    pt->Clear();
    pt->gameObject()->SetActive(false);
    pt->transform().SetParent(yanpool.get(), true);
    std::erase_if(outpts, [&](const Ref<ParticleEmitter>& r) { return !r || r.get() == pt; });
}

void CanManager::CollectAllPt() {
    auto out = outpts;
    for (auto& p : out)
        if (p) CollectOnePt(p.get());
    outpts.clear();
}

void CanManager::PutFire(ParticleEmitter* pt) {
    if (!pt) return;
    pt->maxParticles = 0;  // no new particles; the live ones fade out
    StartRoutine(PutFireCR(Ref<ParticleEmitter>(pt)));
}

Routine CanManager::PutFireCR(Ref<ParticleEmitter> pt) {
    co_await WaitForSeconds{8.f};
    // The plume may have been destroyed during the wait, so the reference is tested again.
    if (pt) CollectOnePt(pt.get());
}

}  // namespace game
