#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Light;
class ParticleEmitter;
}  // namespace platform

namespace content {

// Makes a layered effect play as one: when the emitter on this object starts, the emitters
// below it restart with it and an optional light flashes for a moment. Whoever fires the effect
// plays only the top emitter (the muzzle flash, the ground hit).
class EffectBurst : public platform::Component {
public:
    platform::Ref<platform::Light> light;
    float lightIntensity = 2.0f;
    float lightSeconds = 0.05f;
    bool faceUp = false;  // emit upwards whatever the parent's rotation (effects placed on the ground)

    void Start() override;
    void LateUpdate() override;

private:
    bool wasEmitting_ = false;
    float lightLeft_ = 0;
};

}  // namespace content
