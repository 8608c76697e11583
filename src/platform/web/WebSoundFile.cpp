// Sound files in the browser build: stb_vorbis and a small WAV reader (SoundDecode) instead of
// libsndfile, which would bring four codec libraries along.
#include "platform/audio/SoundFile.h"
#include "platform/web/SoundDecode.h"

namespace platform::soundfile {

bool ReadFormat(const std::string& path, Format& format, std::string& why) {
    return sound::ReadInfo(path, format, why);
}

bool Decode(const std::string& path, int channels, std::vector<int16_t>& pcm, std::string& why) {
    sound::Info info;
    std::vector<int16_t> samples;
    if (!sound::Decode(path, info, samples, why)) return false;  // why names the file already
    if (!StillMatches(info, channels, why)) return false;
    pcm = std::move(samples);
    return true;
}

}  // namespace platform::soundfile
