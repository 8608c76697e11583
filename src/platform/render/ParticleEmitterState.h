#pragma once

namespace platform {

// What game code needs to know of a particle emitter without the renderer: whether it has
// stopped (no longer emitting and no particle left alive). The renderer's emitter implements it.
class ParticleEmitterState {
public:
    virtual ~ParticleEmitterState() = default;
    virtual bool isStopped() const = 0;
};

}  // namespace platform
