#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Internal to the engine's audio: reading sound files, the one part of AudioClip each build brings
// of its own (libsndfile on the desktop, stb_vorbis and a WAV reader in the browser).
namespace platform::soundfile {

struct Format {
    int channels = 0;
    int frequency = 0;
    int64_t frames = 0;  // per channel
};

// Our own clips are seconds long; anything past ten minutes is a broken or foreign file and
// would only eat memory once decoded.
inline constexpr int64_t kMaxFrames = int64_t{48000} * 600;

// The header only: format and length. False with `why` when the file cannot be read.
bool ReadFormat(const std::string& path, Format& format, std::string& why);

// The whole sound as interleaved 16-bit samples, provided the file still has `channels` channels
// and at most kMaxFrames frames. False with `why` otherwise.
bool Decode(const std::string& path, int channels, std::vector<int16_t>& pcm, std::string& why);

// For the readers: whether a file read again is still the one AudioClip opened.
inline bool StillMatches(const Format& now, int channels, std::string& why) {
    if (now.channels == channels && now.frames <= kMaxFrames) return true;
    why = "the file changed since it was opened";
    return false;
}

}  // namespace platform::soundfile
