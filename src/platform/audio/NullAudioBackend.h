#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

// Plays nothing audibly but keeps time like a real output (a voice finishes after its clip's
// length at its pitch) and records every start, for tests and headless runs.
class NullAudioBackend : public AudioBackend {
public:
    struct PlayRecord {
        std::string clip;  // clip name, empty when the voice had none
        float pitch;
        float volume;
        bool loop;
        double time;  // backend clock when it started
    };

    std::string_view Name() const override { return "null"; }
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

    // The most recent starts, oldest first (at most kMaxRecords are kept).
    const std::deque<PlayRecord>& Played() const { return played_; }
    size_t PlayCount() const { return playCount_; }  // every start since the last ClearRecord
    size_t CountPlayed(std::string_view clip) const;
    void ClearRecord();
    size_t VoiceCount() const { return voices_.size(); }
    size_t PlayingCount() const;

    static constexpr size_t kMaxRecords = 4096;

private:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float pitch = 1.0f;
        float volume = 1.0f;
        bool loop = false;
        State state = State::Stopped;
        double position = 0.0;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    double clock_ = 0.0;
    std::deque<PlayRecord> played_;
    size_t playCount_ = 0;
};

}  // namespace platform
