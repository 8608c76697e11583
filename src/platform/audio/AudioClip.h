#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decoded sound: interleaved 16-bit PCM, mono or stereo. Shared by every source that plays it.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<int16_t> pcm, int channels, int frequency);

    // Decodes an .ogg or .wav file (anything libsndfile reads). On failure returns nullptr and,
    // when `error` is given, says what was wrong with which file.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int64_t samples() const { return frames_; }  // frames per channel
    float length() const;                        // seconds
    const std::vector<int16_t>& pcm() const { return pcm_; }

private:
    std::string name_;
    std::vector<int16_t> pcm_;
    int channels_;
    int frequency_;
    int64_t frames_;
};

}  // namespace platform
