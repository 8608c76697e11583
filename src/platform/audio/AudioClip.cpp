/*
 * Builds clips from samples in memory or from a sound file, of which loading reads only the
 * format. Either way the frame count is fixed at construction, so length() needs no decode. Both
 * kinds meet in pcm(), where a once-flag decides whether the file still has to be decoded.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/SoundFile.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// Only '/' separates folders, and only the last extension goes: "a/shot.big.ogg" gives "shot.big".
// A leading dot is kept, so ".ogg" stays whole instead of becoming empty.
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

// frames_ is computed from the members, not the moved-from argument, so pcm_ and channels_ must
// stay declared before it. Seven stereo samples count as 3 frames.
AudioClip::AudioClip(std::string name, std::vector<int16_t> pcm, int channels, int frequency)
    : name_(std::move(name)),
      decoded_(true),
      pcm_(std::move(pcm)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 1),
      frames_(static_cast<int64_t>(pcm_.size()) / channels_) {
    // Spends the flag, so pcm() returns these samples and never tries to decode the empty path.
    std::call_once(decodeOnce_, [] {});
}

AudioClip::AudioClip(std::string name, std::string path, int channels, int frequency, int64_t frames)
    : name_(std::move(name)),
      path_(std::move(path)),
      channels_(channels),
      frequency_(frequency),
      frames_(frames) {}

// Divides in double, since integer division would drop the fraction: 22050 frames at 44100 Hz give
// 0.5.
float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error) *error = "audio clip " + path + ": " + why;
        return nullptr;
    };
    soundfile::Format info;
    std::string why;
    if (!soundfile::ReadFormat(path, info, why)) return fail(why);
    if (info.channels < 1 || info.channels > 2)
        return fail("unsupported channel count " + std::to_string(info.channels));
    if (info.frequency < 1000 || info.frequency > 192000)
        return fail("unsupported sample rate " + std::to_string(info.frequency));
    if (info.frames < 0 || info.frames > soundfile::kMaxFrames) return fail("too long");
    return std::shared_ptr<AudioClip>(
        new AudioClip(BaseName(path), path, info.channels, info.frequency, info.frames));
}

const std::vector<int16_t>& AudioClip::pcm() const {
    std::call_once(decodeOnce_, [this] {
        std::vector<int16_t> pcm;
        std::string why;
        if (soundfile::Decode(path_, channels_, pcm, why))
            pcm_ = std::move(pcm);
        else
            Log::Warning("audio clip " + path_ + ": cannot decode: " + why);
        // Set after pcm_ is filled, so a thread that sees true finds the samples in place. A
        // failed decode sets it too, and is not tried again.
        decoded_ = true;
    });
    return pcm_;
}

}  // namespace platform
