#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// The renderer's particle emitter where it is built; else the bare stopped-query it implements.
#if __has_include("platform/render/ParticleEmitter.h")
#include "platform/render/ParticleEmitter.h"
namespace game {
using RecycledParticles = platform::ParticleEmitter;
}
#else
#include "platform/render/ParticleEmitterState.h"
namespace game {
using RecycledParticles = platform::ParticleEmitterState;
}
#endif

namespace game {

// Switches a pooled effect off by itself once all its particle systems have stopped, which
// hands it back to the pool.
class RecyclePool : public platform::Component {
public:
    // The particle systems of the object and its children, found when it starts.
    std::vector<platform::Ref<RecycledParticles>> particleSystems;

    void Start() override;
    void Update() override;
};

}  // namespace game
