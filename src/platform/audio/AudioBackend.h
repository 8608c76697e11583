#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace platform {

// What a sound output must offer: voices (one per audio source) that play one clip each.
// Main thread only. Volume is 0..1, pitch > 0 (1 = as recorded).
class AudioBackend {
public:
    using VoiceId = uint32_t;  // 0 is never a valid voice

    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;

    virtual void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;

    virtual void Play(VoiceId voice) = 0;  // from the start of the clip
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;  // only a paused voice goes on

    virtual bool IsPlaying(VoiceId voice) const = 0;  // a paused voice is not playing
    virtual bool IsPaused(VoiceId voice) const = 0;
    virtual float Time(VoiceId voice) const = 0;  // position in the clip, seconds

    // Once a frame with the real (unscaled) frame time: sounds do not slow with the game clock.
    virtual void Update(float realDt) = 0;
};

}  // namespace platform
