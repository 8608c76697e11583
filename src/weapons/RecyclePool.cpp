/*
 * Collects the particle systems under its object at start, then switches the object off in the
 * first update that finds all of them stopped; with no systems that is the very first update.
 */
#include "weapons/RecyclePool.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace game {

void RecyclePool::Start() {
    particleSystems.clear();
    for (auto* p : gameObject()->GetComponentsInChildren<platform::ParticleEmitter>(true))
        particleSystems.emplace_back(p);
}

void RecyclePool::Update() {
    // A system destroyed along the way counts as stopped.
    bool allStopped = std::all_of(particleSystems.begin(), particleSystems.end(),
                                  [](const auto& p) { return !p || p->isStopped(); });
    if (allStopped) gameObject()->SetActive(false);
}

}  // namespace game
