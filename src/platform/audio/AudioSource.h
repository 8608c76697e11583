#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/scene/Component.h"

namespace platform {

// A sound player on a scene object. Like the rest of the scene it plays only while its object
// is active and it is enabled; switching either off stops the sound.
class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return voice_.clip(); }
    void SetClip(std::shared_ptr<AudioClip> clip) { voice_.SetClip(std::move(clip)); }
    float pitch() const { return voice_.pitch(); }
    void SetPitch(float pitch) { voice_.SetPitch(pitch); }
    float volume() const { return voice_.volume(); }
    void SetVolume(float volume) { voice_.SetVolume(volume); }
    bool loop() const { return voice_.loop(); }
    void SetLoop(bool loop) { voice_.SetLoop(loop); }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    void Play();  // from the start; ignored while the source is inactive or disabled
    void Stop() { voice_.Stop(); }
    void Pause() { voice_.Pause(); }
    void Resume() { voice_.Resume(); }
    bool isPlaying() const { return voice_.isPlaying(); }
    bool isPaused() const { return voice_.isPaused(); }
    float time() const { return voice_.time(); }
    float length() const { return voice_.length(); }  // of the clip; 0 without one

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioVoice voice_;
    bool playOnAwake_ = false;
};

}  // namespace platform
