#include "platform/audio/AudioClip.h"

#include <sndfile.h>

namespace platform {

namespace {

// Our own clips are seconds long; anything past ten minutes is a broken or foreign file and
// would only eat memory once decoded.
constexpr int64_t kMaxFrames = int64_t{48000} * 600;

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> pcm, int channels, int frequency)
    : name_(std::move(name)),
      pcm_(std::move(pcm)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 1),
      frames_(static_cast<int64_t>(pcm_.size()) / channels_) {}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error) *error = "audio clip " + path + ": " + why;
        return nullptr;
    };
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return fail(sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};

    if (info.channels < 1 || info.channels > 2)
        return fail("unsupported channel count " + std::to_string(info.channels));
    if (info.samplerate < 1000 || info.samplerate > 192000)
        return fail("unsupported sample rate " + std::to_string(info.samplerate));
    if (info.frames < 0 || info.frames > kMaxFrames) return fail("too long");

    std::vector<int16_t> pcm(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(file, pcm.data(), info.frames);
    if (got < 0) return fail(sf_strerror(file));
    pcm.resize(static_cast<size_t>(got) * info.channels);
    return std::make_shared<AudioClip>(BaseName(path), std::move(pcm), info.channels, info.samplerate);
}

}  // namespace platform
