// Sound files on the desktop: anything libsndfile reads (our clips are Ogg Vorbis and WAV).
#include <sndfile.h>

#include "platform/audio/SoundFile.h"

namespace platform::soundfile {

namespace {

struct SndFile {
    SF_INFO info{};  // before f: sf_open fills it
    SNDFILE* f = nullptr;
    explicit SndFile(const std::string& path) : f(sf_open(path.c_str(), SFM_READ, &info)) {}
    ~SndFile() {
        if (f) sf_close(f);
    }
    SndFile(const SndFile&) = delete;
    SndFile& operator=(const SndFile&) = delete;
    Format format() const { return Format{info.channels, info.samplerate, info.frames}; }
};

}  // namespace

bool ReadFormat(const std::string& path, Format& format, std::string& why) {
    SndFile file(path);
    if (!file.f) {
        why = sf_strerror(nullptr);
        return false;
    }
    format = file.format();
    return true;
}

bool Decode(const std::string& path, int channels, std::vector<int16_t>& pcm, std::string& why) {
    SndFile file(path);
    if (!file.f) {
        why = sf_strerror(nullptr);
        return false;
    }
    // Checked before the samples are allocated: a foreign file could ask for gigabytes.
    if (!StillMatches(file.format(), channels, why)) return false;
    std::vector<int16_t> samples(static_cast<size_t>(file.info.frames) * channels);
    sf_count_t got = sf_readf_short(file.f, samples.data(), file.info.frames);
    if (got < 0) {
        why = sf_strerror(file.f);
        return false;
    }
    samples.resize(static_cast<size_t>(got) * channels);
    pcm = std::move(samples);
    return true;
}

}  // namespace platform::soundfile
