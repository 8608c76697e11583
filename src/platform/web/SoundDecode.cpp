/*
 * Reads the format of a sound file, or its whole content as interleaved 16-bit samples. ReadInfo
 * and Decode both let Sniff choose the format from the first four bytes, then open the file again
 * on the Ogg or the WAV path. Ogg goes through stb_vorbis, while WAV chunks are parsed here.
 * Within each format the two calls share the header step (OggOpen, WavHeader), which fills info
 * before any samples are read. After a failure info may be partly filled, so callers should go by
 * the return value.
 */
#include "platform/web/SoundDecode.h"

#include <algorithm>
#include <cstring>
#include <fstream>

// The decoder's implementation comes with the stb library (Debian's libstb, the web prefix's libstb.a).
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform::sound {

namespace {

enum class Kind { Unknown, Ogg, Wav };

// Whenever this returns Unknown it has set error, so the callers' default branches just return
// false.
Kind Sniff(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return Kind::Unknown;
    }
    char magic[4] = {};
    in.read(magic, 4);
    if (in.gcount() == 4 && std::memcmp(magic, "OggS", 4) == 0) return Kind::Ogg;
    // RIFF is only the container's tag; WavHeader checks for "WAVE" at byte 8.
    if (in.gcount() == 4 && std::memcmp(magic, "RIFF", 4) == 0) return Kind::Wav;
    error = path + ": neither Ogg Vorbis nor WAV";
    return Kind::Unknown;
}

// ---- Ogg Vorbis --------------------------------------------------------------------------------

const char* VorbisError(int code) {
    switch (code) {
        case VORBIS_file_open_failure:
            return "cannot open the file";
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_unexpected_eof:
            return "the file ends early";
        case VORBIS_missing_capture_pattern:
        case VORBIS_invalid_first_page:
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream:
            return "not an Ogg Vorbis stream";
        default:
            return "damaged Ogg Vorbis data";
    }
}

// Owns the decoder handle and closes it on every way out. Copying is deleted because two owners
// would close the same handle. A null v means the open failed.
struct Vorbis {
    stb_vorbis* v = nullptr;
    int error = 0;
    explicit Vorbis(const std::string& path) : v(stb_vorbis_open_filename(path.c_str(), &error, nullptr)) {}
    ~Vorbis() {
        if (v) stb_vorbis_close(v);
    }
    Vorbis(const Vorbis&) = delete;
    Vorbis& operator=(const Vorbis&) = delete;
};

bool OggOpen(const Vorbis& s, const std::string& path, Info& info, std::string& error) {
    if (!s.v) {
        error = path + ": " + VorbisError(s.error);
        return false;
    }
    stb_vorbis_info vi = stb_vorbis_get_info(s.v);
    info.channels = vi.channels;
    info.frequency = static_cast<int>(vi.sample_rate);
    info.frames = stb_vorbis_stream_length_in_samples(s.v);
    return true;
}

bool OggDecode(const std::string& path, Info& info, std::vector<int16_t>& pcm, std::string& error) {
    Vorbis s(path);
    if (!OggOpen(s, path, info, error)) return false;
    // The channel count sizes the block and divides the total below, so zero must stop here.
    if (info.channels < 1) {
        error = path + ": no channels";
        return false;
    }
    // The header's length comes from the last page's position: a hint for the allocation, while
    // the sound is read until the stream ends.
    pcm.clear();
    pcm.reserve(static_cast<size_t>(std::max<int64_t>(0, info.frames)) * static_cast<size_t>(info.channels));
    // Room for 4096 frames, a frame being one sample for each channel: 8192 values in stereo.
    std::vector<short> block(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        // The call takes the buffer size in single values but returns samples per channel. In
        // stereo a result of 1000 means 2000 values to append, hence the multiplication below.
        int got = stb_vorbis_get_samples_short_interleaved(s.v, info.channels, block.data(),
                                                           static_cast<int>(block.size()));
        if (got <= 0) break;
        pcm.insert(pcm.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(got) * info.channels);
    }
    // Replaces the header's length with what was really decoded, so frames always agrees with the
    // size of pcm.
    info.frames = static_cast<int64_t>(pcm.size()) / info.channels;
    return true;
}

// ---- WAV (16-bit PCM) --------------------------------------------------------------------------

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
// Put together byte by byte, so the result does not depend on the host's byte order or alignment:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Walks the chunks to "fmt " and "data"; `dataAt`/`dataBytes` locate the samples.
bool WavHeader(std::ifstream& in, const std::string& path, Info& info, std::streamoff& dataAt,
               uint32_t& dataBytes, std::string& error) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    // The data chunk can only be measured once the channel count is known, so the format chunk has
    // to come first. Other chunks are skipped wherever they stand.
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) {
            error = path + (haveFormat ? ": no data chunk" : ": no format chunk");
            return false;
        }
        // The size leaves out the 8-byte chunk header just read.
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Only the 16 bytes common to all format chunks are read: format code at 0, channels
            // at 2, sample rate at 4, bits per sample at 14.
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
                error = path + ": short format chunk";
                return false;
            }
            const uint16_t format = Le16(fmt), bits = Le16(fmt + 14);
            // 0xFFFE (extensible) carries plain PCM too; its sub-format is not checked.
            if ((format != 1 && format != 0xFFFE) || bits != 16) {
                error = path + ": only 16-bit PCM WAV is read";
                return false;
            }
            info.channels = Le16(fmt + 2);
            info.frequency = static_cast<int>(Le32(fmt + 4));
            haveFormat = true;
            // Skips the rest of a longer format chunk: one of 40 bytes has 24 left. Chunks are
            // padded to an even length, and the padding byte is not part of the size.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || info.channels < 1) {
                error = path + ": data before the format chunk";
                return false;
            }
            // Must be taken before the seek to the end, which loses the position of the first
            // sample.
            dataAt = in.tellg();
            // A writer that stopped early leaves a size larger than the file: read what is there.
            in.seekg(0, std::ios::end);
            const std::streamoff available = in.tellg() - dataAt;
            // The smaller of the stated size and what the file holds: 8000 stated with 3000
            // present gives 3000.
            dataBytes =
                static_cast<uint32_t>(std::min<std::streamoff>(size, std::max<std::streamoff>(0, available)));
            // Two bytes per sample and channel, rounded down to whole frames: 1002 bytes of stereo
            // give 250 frames, and the last 2 bytes are left out.
            info.frames = dataBytes / (2 * static_cast<uint32_t>(info.channels));
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
}

// A null pcm asks for the format only and returns before any sample is read.
bool WavRead(const std::string& path, Info& info, std::vector<int16_t>* pcm, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::streamoff dataAt = 0;
    uint32_t bytes = 0;
    if (!in || !WavHeader(in, path, info, dataAt, bytes, error)) {
        // WavHeader sets error on each of its failures, so an empty one here means the file did
        // not open.
        if (error.empty()) error = path + ": cannot open the file";
        return false;
    }
    if (!pcm) return true;
    const size_t samples = static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels);
    std::vector<unsigned char> raw(samples * 2);
    in.clear();
    // WavHeader leaves the stream at the end of the file, where it measured the data, so reading
    // has to go back to the first sample.
    in.seekg(dataAt);
    if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) {
        error = path + ": the file ends early";
        return false;
    }
    pcm->resize(samples);
    // The cast gives the 16 bits their sign back: 0xFFFF becomes -1.
    for (size_t i = 0; i < samples; ++i) (*pcm)[i] = static_cast<int16_t>(Le16(&raw[2 * i]));
    return true;
}

}  // namespace

// For Ogg, frames is the length the stream states, while Decode reports the number it decoded, so
// the two can differ for a damaged or cut file.
bool ReadInfo(const std::string& path, Info& info, std::string& error) {
    switch (Sniff(path, error)) {
        case Kind::Ogg: {
            Vorbis s(path);
            return OggOpen(s, path, info, error);
        }
        case Kind::Wav:
            return WavRead(path, info, nullptr, error);
        default:
            return false;
    }
}

// The Ogg path clears pcm and appends to it, the WAV path resizes and overwrites it, so earlier
// content does not survive a successful call.
bool Decode(const std::string& path, Info& info, std::vector<int16_t>& pcm, std::string& error) {
    switch (Sniff(path, error)) {
        case Kind::Ogg:
            return OggDecode(path, info, pcm, error);
        case Kind::Wav:
            return WavRead(path, info, &pcm, error);
        default:
            return false;
    }
}

}  // namespace platform::sound
