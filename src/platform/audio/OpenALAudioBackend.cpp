/*
 * Plays voices through one OpenAL context, with an AL source per voice id and an AL buffer per
 * clip, shared by the voices that use it. Open creates the device and context first and hands both
 * to the private constructor. AL acts on whichever context is current, so the methods bind their
 * own before touching a source or buffer, often through SourceOf. Unknown ids and voices without a
 * source are quietly passed over. Buffers outlive the voices that caused them until the periodic
 * sweep in Update finds their clip gone.
 */
#include "platform/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/log/Log.h"

namespace platform {

struct OpenALAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(std::string* why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (why) *why = "no audio output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // A context can exist and still fail to become current, so it is destroyed here, before the
    // device it belongs to.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (why) *why = "could not create an audio context";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    std::unique_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend(std::move(impl)));
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    backend->deviceName_ = name ? name : "";
    return backend;
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenALAudioBackend::~OpenALAudioBackend() {
    // The context that was current is put back at the end, unless it is this one: a context has to
    // stop being current before it can be destroyed.
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(impl_->context);
    for (auto& [id, v] : voices_) {
        if (v.source) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
    }
    // Sources go first, because AL refuses to delete a buffer that is still attached to one.
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(previous == impl_->context ? nullptr : previous);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

void OpenALAudioBackend::Bind() const {
    // Another output may have been opened since; AL calls go to the current context.
    if (alcGetCurrentContext() != impl_->context) alcMakeContextCurrent(impl_->context);
}

unsigned OpenALAudioBackend::SourceOf(VoiceId voice) const {
    Bind();
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.source;
}

AudioBackend::VoiceId OpenALAudioBackend::CreateVoice() {
    Bind();
    // Drops any older error, so the check below judges alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        source = 0;
        if (!warnedSources_) {
            warnedSources_ = true;
            Log::Warning("audio: the output has no free voices left; further sounds stay silent");
        }
    }
    // A voice without a source still gets a valid id and a map entry, so callers need no special
    // case.
    VoiceId id = nextId_++;
    // If the counter wraps to 0 it moves on to 1, so 0 is not handed out as an id.
    if (nextId_ == 0) nextId_ = 1;
    voices_[id] = Voice{source, nullptr};
    return id;
}

void OpenALAudioBackend::DestroyVoice(VoiceId voice) {
    Bind();
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.source) {
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
    }
    voices_.erase(it);
}

// Needs a non-null clip. Returns 0 when AL cannot make or fill the buffer; nothing is cached then,
// so the next SetClip with that clip tries again.
unsigned OpenALAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        // The old clip at this address is gone; its buffer is free to reuse for the new one.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& pcm = clip->pcm();
    // The size is in bytes: one second of stereo at 48000 Hz is 96000 samples, so 192000 bytes.
    alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The entry holds the clip weakly, so the cache does not keep it alive.
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

void OpenALAudioBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Bind();
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    if (v.source) {
        // AL rejects a buffer change on a playing or paused source. Buffer 0, used for a null or
        // empty clip, detaches the old one.
        alSourceStop(v.source);
        unsigned buffer = clip && !clip->pcm().empty() ? BufferFor(clip) : 0;
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    // The old clip is let go only after its buffer was detached, so BufferFor cannot find it
    // expired while the source still uses it.
    v.clip = std::move(clip);
}

void OpenALAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (unsigned s = SourceOf(voice)) alSourcef(s, AL_PITCH, pitch);
}

void OpenALAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (unsigned s = SourceOf(voice)) alSourcef(s, AL_GAIN, volume);
}

void OpenALAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (unsigned s = SourceOf(voice)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioBackend::Play(VoiceId voice) {
    Bind();
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.source || !it->second.clip) return;
    // Without the rewind a paused source would carry on from where it was instead of starting
    // over.
    alSourceRewind(it->second.source);
    alSourcePlay(it->second.source);
}

void OpenALAudioBackend::Stop(VoiceId voice) {
    if (unsigned s = SourceOf(voice)) alSourceStop(s);
}

static ALint SourceState(unsigned source) {
    // Source 0 reports AL_INITIAL, which makes a silent or unknown voice neither playing nor
    // paused.
    ALint state = AL_INITIAL;
    if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void OpenALAudioBackend::Pause(VoiceId voice) {
    unsigned s = SourceOf(voice);
    if (s && SourceState(s) == AL_PLAYING) alSourcePause(s);
}

void OpenALAudioBackend::Resume(VoiceId voice) {
    unsigned s = SourceOf(voice);
    // alSourcePlay would start a stopped source from the beginning, so only a paused one gets
    // through.
    if (s && SourceState(s) == AL_PAUSED) alSourcePlay(s);
}

bool OpenALAudioBackend::IsPlaying(VoiceId voice) const { return SourceState(SourceOf(voice)) == AL_PLAYING; }

bool OpenALAudioBackend::IsPaused(VoiceId voice) const { return SourceState(SourceOf(voice)) == AL_PAUSED; }

float OpenALAudioBackend::Time(VoiceId voice) const {
    unsigned s = SourceOf(voice);
    ALfloat seconds = 0.0f;
    if (s) alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::Update(float realDt) {
    // Buffers of clips nobody holds any more are swept now and then, not every frame.
    sinceSweep_ += realDt > 0.0f ? realDt : 0.0f;
    // Steps of 0.5 reach the limit on the fourth call; zero and negative steps add nothing.
    if (sinceSweep_ < 2.0f) return;
    sinceSweep_ = 0.0f;
    Bind();
    ReleaseUnusedBuffers();
}

void OpenALAudioBackend::ReleaseUnusedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // A voice holds its clip strongly while the buffer is attached, so an expired clip means
        // no source needs this buffer.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
