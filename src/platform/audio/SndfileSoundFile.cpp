// Sound files on the desktop: anything libsndfile reads (our clips are Ogg Vorbis and WAV). An
// Ogg Vorbis header is read with libvorbisfile: libsndfile builds the whole decoder to tell a
// length, which made the clip headers the largest part of the start-up.
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <cctype>
#include <cstdio>
#include <string>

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

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// Format of an Ogg Vorbis file, or false when it is not one libvorbisfile can read.
bool ReadVorbisFormat(const std::string& path, Format& format) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return false;  // ov_fopen closes the file on failure
    const vorbis_info* info = ov_info(&vf, -1);
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    const bool ok = info && info->channels > 0 && info->rate > 0 && frames >= 0;
    if (ok) format = Format{info->channels, static_cast<int>(info->rate), frames};
    ov_clear(&vf);
    return ok;
}

}  // namespace

bool ReadFormat(const std::string& path, Format& format, std::string& why) {
    // Anything it cannot read goes the general way, which also names the fault.
    if (EndsWith(path, ".ogg") && ReadVorbisFormat(path, format)) return true;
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
