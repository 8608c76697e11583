/*
 * Keeps a clip and its settings, and mirrors them to a voice on the audio output. Until the first
 * Play there is no backend: setters only store their values, and queries answer false or 0. Play
 * goes through Output(), which creates the backend voice and hands it everything stored so far.
 */
#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"

namespace platform {

AudioVoice::AudioVoice() = default;

AudioVoice::~AudioVoice() {
    if (backend_ && id_) backend_->DestroyVoice(id_);
}

AudioBackend& AudioVoice::Output() {
    // A voice made before the device was opened moves to it the next time it starts.
    std::shared_ptr<AudioBackend> current = Audio::Output();
    if (backend_ != current) {
        // The shared pointer keeps the old output alive, so its voice can still be destroyed there
        // before the switch.
        if (backend_ && id_) backend_->DestroyVoice(id_);
        backend_ = std::move(current);
        id_ = backend_->CreateVoice();
        backend_->SetPitch(id_, pitch_);
        backend_->SetVolume(id_, volume_);
        backend_->SetLoop(id_, loop_);
        backend_->SetClip(id_, clip_);
    }
    return *backend_;
}

void AudioVoice::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    if (backend_) backend_->SetClip(id_, clip_);
}

void AudioVoice::SetPitch(float pitch) {
    // The finite check comes first because clamp would let NaN through. Bad pitch falls back to
    // normal speed, bad volume to silence.
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 3.0f) : 1.0f;
    if (backend_) backend_->SetPitch(id_, pitch_);
}

void AudioVoice::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (backend_) backend_->SetVolume(id_, volume_);
}

void AudioVoice::SetLoop(bool loop) {
    loop_ = loop;
    if (backend_) backend_->SetLoop(id_, loop_);
}

// Output() may replace id_. It is evaluated before the argument, so Play gets the new id.
void AudioVoice::Play() { Output().Play(id_); }

void AudioVoice::Stop() {
    if (backend_) backend_->Stop(id_);
}

void AudioVoice::Pause() {
    if (backend_) backend_->Pause(id_);
}

void AudioVoice::Resume() {
    if (backend_) backend_->Resume(id_);
}

bool AudioVoice::isPlaying() const { return backend_ && backend_->IsPlaying(id_); }

bool AudioVoice::isPaused() const { return backend_ && backend_->IsPaused(id_); }

float AudioVoice::time() const { return backend_ ? backend_->Time(id_) : 0.0f; }

float AudioVoice::length() const { return clip_ ? clip_->length() : 0.0f; }

}  // namespace platform
