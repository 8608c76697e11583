#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include "platform/render/ParticleEmitter.h"

namespace game {

// Switches a pooled effect off by itself once all its particle systems have stopped, which
// hands it back to the pool.
class RecyclePool : public platform::Component {
public:
    // The particle systems of the object and its children, found when it starts.
    std::vector<platform::Ref<platform::ParticleEmitter>> particleSystems;

    void Start() override;
    void Update() override;
};

}  // namespace game
