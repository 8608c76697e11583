/*
 * Watches the top emitter every frame and turns its change from idle to emitting into a restart of
 * the lower emitters and a fading flash.
 */
#include "content/EffectBurst.h"

#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace content {

using namespace platform;

void EffectBurst::Start() {
    if (faceUp) transform().SetRotation(Euler(-90, 0, 0));
}

void EffectBurst::LateUpdate() {
    // Repeated each frame because a parent that turns would carry the effect with it.
    if (faceUp) transform().SetRotation(Euler(-90, 0, 0));
    auto* top = GetComponent<ParticleEmitter>();
    bool emitting = top && top->isEmitting();
    if (emitting && !wasEmitting_) {
        for (ParticleEmitter* e : gameObject()->GetComponentsInChildren<ParticleEmitter>(true)) {
            // The search includes this object's own emitter, which is already playing and must not
            // be cleared.
            if (e == top) continue;
            e->Clear();
            e->Play();
        }
        lightLeft_ = lightSeconds;
    }
    wasEmitting_ = emitting;
    if (Light* l = light.get()) {
        // Game time: in bullet time the flash lingers with everything else.
        lightLeft_ = std::max(0.0f, lightLeft_ - Time::deltaTime());
        // Fades in a straight line: with 0.02 of 0.05 seconds left, an intensity of 2 gives 0.8.
        // The test avoids dividing by zero.
        l->intensity = lightSeconds > 0 ? lightIntensity * (lightLeft_ / lightSeconds) : 0.0f;
    }
}

}  // namespace content
