#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

// A scene object's own music loop and, with IsSingle, a one-shot ambient sound every 15 or 30
// seconds of game time.
class BGM : public platform::Component {
public:
    platform::Ref<platform::AudioSource> audioso;      // the music
    platform::Ref<platform::AudioSource> audioSingle;  // the one-shot
    bool IsSingle = false;
    float timer = 0.0f;
    int intOneToThree = 0;  // 0 or 1: waits 15 s or 30 s

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
