#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace platform {

// One playable sound channel on the current audio output: a clip with pitch, volume and loop.
// The AudioSource component is built on it; it is usable on its own where no scene object is
// wanted. Settings survive Stop and are applied to the output as they change.
class AudioVoice {
public:
    AudioVoice();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);  // stops what was playing
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // clamped to [0.01, 3]
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    bool loop() const { return loop_; }
    void SetLoop(bool loop);

    void Play();  // from the start; nothing is heard without a clip
    void Stop();
    void Pause();
    void Resume();
    bool isPlaying() const;
    bool isPaused() const;
    float time() const;    // position in the clip, seconds
    float length() const;  // the clip's length in seconds, 0 without a clip

private:
    AudioBackend& Output();  // binds to the current output, moving there if it changed

    std::shared_ptr<AudioBackend> backend_;  // the output the voice lives on
    AudioBackend::VoiceId id_ = 0;
    std::shared_ptr<AudioClip> clip_;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    bool loop_ = false;
};

}  // namespace platform
