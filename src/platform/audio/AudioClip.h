#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Sound as interleaved 16-bit PCM, mono or stereo. Shared by every source that plays it. A clip
// from a file knows its format and length from the file's header; its sound is decoded the first
// time pcm() is asked for (by the device when it is played, or by a background decode), so a run
// that plays on the silent output never decodes anything.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<int16_t> pcm, int channels, int frequency);

    // Opens an .ogg or .wav file (anything libsndfile reads) and checks its header. On failure
    // returns nullptr and, when `error` is given, says what was wrong with which file.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int64_t samples() const { return frames_; }  // frames per channel
    float length() const;                        // seconds
    // Decodes on the first call (any thread; a second caller waits for the first). Empty, with
    // one warning, when the file cannot be decoded after all.
    const std::vector<int16_t>& pcm() const;
    bool decoded() const { return decoded_.load(); }

private:
    AudioClip(std::string name, std::string path, int channels, int frequency, int64_t frames);

    std::string name_;
    std::string path_;  // empty once decoded, or for a clip made from samples
    mutable std::once_flag decodeOnce_;
    mutable std::atomic<bool> decoded_{false};
    mutable std::vector<int16_t> pcm_;
    int channels_;
    int frequency_;
    int64_t frames_;
};

}  // namespace platform
