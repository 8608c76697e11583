#include "platform/audio/AudioClip.h"

#include <sndfile.h>

#include "platform/log/Log.h"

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
      decoded_(true),
      pcm_(std::move(pcm)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 1),
      frames_(static_cast<int64_t>(pcm_.size()) / channels_) {
    std::call_once(decodeOnce_, [] {});
}

AudioClip::AudioClip(std::string name, std::string path, int channels, int frequency, int64_t frames)
    : name_(std::move(name)),
      path_(std::move(path)),
      channels_(channels),
      frequency_(frequency),
      frames_(frames) {}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }

namespace {

struct SoundFile {
    SF_INFO info{};  // before f: sf_open fills it
    SNDFILE* f = nullptr;
    explicit SoundFile(const std::string& path) : f(sf_open(path.c_str(), SFM_READ, &info)) {}
    ~SoundFile() {
        if (f) sf_close(f);
    }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error) *error = "audio clip " + path + ": " + why;
        return nullptr;
    };
    SoundFile file(path);
    if (!file.f) return fail(sf_strerror(nullptr));
    const SF_INFO& info = file.info;
    if (info.channels < 1 || info.channels > 2)
        return fail("unsupported channel count " + std::to_string(info.channels));
    if (info.samplerate < 1000 || info.samplerate > 192000)
        return fail("unsupported sample rate " + std::to_string(info.samplerate));
    if (info.frames < 0 || info.frames > kMaxFrames) return fail("too long");
    return std::shared_ptr<AudioClip>(
        new AudioClip(BaseName(path), path, info.channels, info.samplerate, info.frames));
}

const std::vector<int16_t>& AudioClip::pcm() const {
    std::call_once(decodeOnce_, [this] {
        SoundFile file(path_);
        std::string why;
        if (!file.f) {
            why = sf_strerror(nullptr);
        } else if (file.info.channels != channels_ || file.info.frames > kMaxFrames) {
            why = "the file changed since it was opened";
        } else {
            std::vector<int16_t> pcm(static_cast<size_t>(file.info.frames) * channels_);
            sf_count_t got = sf_readf_short(file.f, pcm.data(), file.info.frames);
            if (got < 0) {
                why = sf_strerror(file.f);
            } else {
                pcm.resize(static_cast<size_t>(got) * channels_);
                pcm_ = std::move(pcm);
            }
        }
        if (!why.empty()) Log::Warning("audio clip " + path_ + ": cannot decode: " + why);
        decoded_ = true;
    });
    return pcm_;
}

}  // namespace platform
