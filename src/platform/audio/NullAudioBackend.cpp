/*
 * Simulates playback without sound, keeping a state and a position for each voice. Play starts a
 * voice and logs its settings with the current clock; Update then advances the clock and the
 * playing voices, ending or wrapping them at the clip's length. Calls on an unknown voice id do
 * nothing, or answer false or 0.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioBackend::VoiceId NullAudioBackend::CreateVoice() {
    VoiceId id = nextId_++;
    // Skips 0 when the counter wraps, as 0 is never a valid voice.
    if (nextId_ == 0) nextId_ = 1;
    voices_[id] = Voice{};
    return id;
}

void NullAudioBackend::DestroyVoice(VoiceId voice) { voices_.erase(voice); }

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    if (Voice* v = Find(voice)) {
        v->clip = std::move(clip);
        // A new clip does not carry on from the old one's position; the voice waits for another
        // Play.
        v->state = State::Stopped;
        v->position = 0.0;
    }
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = volume;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}

void NullAudioBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    ++playCount_;
    // Logged before the clip is checked, so a Play without a clip still counts, under an empty
    // name.
    played_.push_back({v->clip ? v->clip->name() : std::string(), v->pitch, v->volume, v->loop, clock_});
    // Drops the oldest record past the limit, while playCount_ goes on counting.
    if (played_.size() > kMaxRecords) played_.pop_front();
    v->position = 0.0;
    // A voice without a clip, or with an empty one, has nothing to keep playing.
    v->state = v->clip && v->clip->length() > 0.0f ? State::Playing : State::Stopped;
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = State::Stopped;
        v->position = 0.0;
    }
}

void NullAudioBackend::Pause(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == State::Playing) v->state = State::Paused;
}

void NullAudioBackend::Resume(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == State::Paused) v->state = State::Playing;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state == State::Playing;
}

bool NullAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state == State::Paused;
}

float NullAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->position) : 0.0f;
}

void NullAudioBackend::Update(float realDt) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(realDt > 0.0f)) return;
    clock_ += realDt;
    for (auto& [id, v] : voices_) {
        if (v.state != State::Playing) continue;
        // Only Play leads to the Playing state, and only with a clip longer than 0, while SetClip
        // stops the voice. So the clip is not null here and fmod never divides by zero.
        double length = v.clip->length();
        v.position += static_cast<double>(realDt) * v.pitch;
        if (v.position < length) continue;
        if (v.loop) {
            // Keeps the overshoot so the loop stays in time: a 2 s clip at 1.9 s, stepped 0.3 s at
            // pitch 1.5, reaches 2.35 and goes on from 0.35.
            v.position = std::fmod(v.position, length);
        } else {
            v.state = State::Stopped;
            v.position = 0.0;
        }
    }
}

// Counts only the records still held, so plays already dropped by the limit are missing.
size_t NullAudioBackend::CountPlayed(std::string_view clip) const {
    return static_cast<size_t>(
        std::count_if(played_.begin(), played_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

size_t NullAudioBackend::PlayingCount() const {
    return static_cast<size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const auto& kv) { return kv.second.state == State::Playing; }));
}

// Leaves the voices and clock_ alone, so later records continue on the same time line.
void NullAudioBackend::ClearRecord() {
    played_.clear();
    playCount_ = 0;
}

}  // namespace platform
