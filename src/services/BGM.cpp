/*
 * Starts the object's music on Awake and, with IsSingle, plays a second source at random gaps,
 * drawing a new gap after each play.
 */
#include "services/BGM.h"

#include "platform/math/Random.h"
#include "platform/time/Time.h"

namespace game {

void BGM::Awake() {
    if (audioso) audioso->Play();
}

void BGM::Start() { intOneToThree = platform::Random::Range(0, 2); }

void BGM::Update() {
    if (!IsSingle) return;
    timer += platform::Time::deltaTime();
    if (timer > 15.0f * intOneToThree + 15.0f) {
        if (audioSingle) audioSingle->Play();
        timer = 0.0f;
        intOneToThree = platform::Random::Range(0, 2);
    }
}

}  // namespace game
