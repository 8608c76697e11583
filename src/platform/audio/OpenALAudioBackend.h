#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace platform {

// Sound through OpenAL Soft on the default output device. Clips become AL buffers the first
// time a voice takes them and are freed once nothing holds the clip any more.
class OpenALAudioBackend : public AudioBackend {
public:
    // nullptr when no device or context could be opened; `why` then says what failed.
    static std::unique_ptr<OpenALAudioBackend> Open(std::string* why = nullptr);
    ~OpenALAudioBackend() override;
    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    std::string_view Name() const override { return "openal"; }
    const std::string& DeviceName() const { return deviceName_; }

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Play(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void Update(float realDt) override;

    size_t BufferCount() const { return buffers_.size(); }

private:
    struct Impl;
    explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);

    struct Voice {
        unsigned source = 0;  // 0 when the device ran out of sources: the voice stays silent
        std::shared_ptr<const AudioClip> clip;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    void Bind() const;
    unsigned SourceOf(VoiceId voice) const;  // 0 for an unknown or silent voice
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void ReleaseUnusedBuffers();

    std::unique_ptr<Impl> impl_;
    std::string deviceName_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    VoiceId nextId_ = 1;
    bool warnedSources_ = false;
    float sinceSweep_ = 0.0f;
};

}  // namespace platform
