#pragma once

#include <vector>

#include "platform/render/ParticleEmitterState.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

// Switches a pooled effect off by itself once all its particle systems have stopped, which
// hands it back to the pool.
class RecyclePool : public platform::Component {
public:
    // The particle systems of the object and its children, found when it starts.
    std::vector<platform::Ref<platform::ParticleEmitterState>> particleSystems;

    void Start() override;
    void Update() override;
};

}  // namespace game
