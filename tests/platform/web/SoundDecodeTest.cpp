/*
 * Checks sound decoding against two references: libsndfile for the Ogg clips under assets/Audio,
 * and WAV files written byte by byte for exact samples. ReadInfo and Decode are both compared,
 * since one reports the format and length alone and the other also yields the samples. The last
 * test feeds both of them unreadable files and looks at the error text.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/web/SoundDecode.h"

namespace fs = std::filesystem;

namespace {

// If the file could not be opened, info stays zeroed and pcm empty, which the caller notices by a
// frame count of 0.
struct Reference {
    SF_INFO info{};
    std::vector<int16_t> pcm;
};

// libsndfile counts in frames, one sample per channel: 1000 stereo frames need room for 2000
// values. After reading, the buffer is cut to the frames really delivered, with a negative count
// taken as none, so no unread zeros pass for sound.
Reference ReadWithSndfile(const std::string& path) {
    Reference r;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &r.info);
    if (!f) return r;
    r.pcm.resize(static_cast<size_t>(r.info.frames) * r.info.channels);
    sf_count_t got = sf_readf_short(f, r.pcm.data(), r.info.frames);
    r.pcm.resize(static_cast<size_t>(std::max<sf_count_t>(0, got)) * r.info.channels);
    sf_close(f);
    return r;
}

// The browser build decodes the game's clips with stb_vorbis, the desktop with libsndfile: the
// same format, the same length and (up to rounding) the same sound, for every clip we ship.
TEST(SoundDecode, EveryShippedClipDecodesAsTheDesktopDecodesIt) {
    const fs::path audio = fs::path(TRAILSCOPE_SOURCE_DIR) / "assets" / "Audio";
    int clips = 0;
    for (const auto& entry : fs::recursive_directory_iterator(audio)) {
        if (entry.path().extension() != ".ogg") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++clips;
        Reference ref = ReadWithSndfile(path);
        ASSERT_GT(ref.info.frames, 0);

        platform::sound::Info header;
        std::string error;
        ASSERT_TRUE(platform::sound::ReadInfo(path, header, error)) << error;
        EXPECT_EQ(header.channels, ref.info.channels);
        EXPECT_EQ(header.frequency, ref.info.samplerate);
        EXPECT_EQ(header.frames, ref.info.frames);

        platform::sound::Info info;
        std::vector<int16_t> pcm;
        ASSERT_TRUE(platform::sound::Decode(path, info, pcm, error)) << error;
        EXPECT_EQ(info.frames, ref.info.frames);
        // The loop below indexes both buffers with the same i, so their sizes must agree first.
        ASSERT_EQ(pcm.size(), ref.pcm.size());
        int worst = 0;
        // The 16-bit samples are promoted to int before the subtraction, so even 32767 - (-32768)
        // = 65535 does not overflow.
        for (size_t i = 0; i < pcm.size(); ++i) worst = std::max(worst, std::abs(pcm[i] - ref.pcm[i]));
        EXPECT_LE(worst, 1) << "largest sample difference";
    }
    // Without this, a folder with no .ogg files would pass having compared nothing.
    EXPECT_GT(clips, 0);
}

// Gives each test an empty directory of its own and a writer for small WAV files, whose header
// fields can be set to values a reader must refuse.
class WavFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory carries the test's name, so two tests running at once do not delete each
        // other's files. Clearing it first removes what an interrupted run left.
        dir = fs::temp_directory_path() /
              ("ts_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A RIFF file with the given format fields and `samples` as 16-bit data; `declaredData`
    // overrides the data chunk's size field (a writer that stopped early).
    std::string Write(const std::string& name, uint16_t format, uint16_t channels, uint16_t bits,
                      const std::vector<int16_t>& samples, int64_t declaredData = -1,
                      bool junkChunk = false) {
        std::string b;
        // RIFF numbers are little-endian whatever the host: 22050 is 0x5622 and is written as 22
        // 56 00 00.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        auto u16 = [&](uint16_t v) {
            b += static_cast<char>(v & 0xFF);
            b += static_cast<char>(v >> 8);
        };
        b += "RIFF";
        u32(0);
        b += "WAVE";
        if (junkChunk) {
            b += "LIST";
            // The size field says 3 although four bytes follow, so a reader has to round up to
            // land on "fmt ".
            u32(3);
            b += "abc";
            b += '\0';  // odd chunk sizes are padded to even
        }
        b += "fmt ";
        u32(16);
        u16(format);
        u16(channels);
        u32(22050);
        // Bytes per second, then bytes per frame: 16-bit stereo gives 88200 and 4.
        u32(22050u * channels * bits / 8);
        u16(static_cast<uint16_t>(channels * bits / 8));
        u16(bits);
        b += "data";
        // A negative declaredData means the true size, two bytes per sample.
        u32(declaredData >= 0 ? static_cast<uint32_t>(declaredData)
                              : static_cast<uint32_t>(samples.size() * 2));
        for (int16_t s : samples) u16(static_cast<uint16_t>(s));
        const std::string path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << b;
        return path;
    }

    fs::path dir;
};

TEST_F(WavFiles, ReadsPcmExactlyAndWhatATruncatedFileHolds) {
    // Both ends of the 16-bit range are included, so scaling or clamping would show. Six values in
    // two channels make three frames.
    const std::vector<int16_t> stereo = {0, -1, 32767, -32768, 100, -100};
    platform::sound::Info info;
    std::vector<int16_t> pcm;
    std::string error;

    ASSERT_TRUE(platform::sound::Decode(Write("a.wav", 1, 2, 16, stereo, -1, true), info, pcm, error))
        << error;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frequency, 22050);
    EXPECT_EQ(info.frames, 3);
    EXPECT_EQ(pcm, stereo);

    // The data size says more than the file has: the frames that are there.
    ASSERT_TRUE(platform::sound::Decode(Write("short.wav", 1, 1, 16, {5, 6, 7}, 1000), info, pcm, error))
        << error;
    // 1000 declared bytes would be 500 mono frames; the file holds 6 bytes, so 3.
    EXPECT_EQ(info.frames, 3);
    // pcm still held the stereo samples before this call, so Decode must replace the contents, not
    // add to them.
    EXPECT_EQ(pcm, (std::vector<int16_t>{5, 6, 7}));
}

TEST_F(WavFiles, RefusesWhatItCannotReadNamingTheFile) {
    const std::string garbage = (dir / "noise.ogg").string();
    std::ofstream(garbage, std::ios::binary) << "this is not sound";
    const std::string fakeOgg = (dir / "fake.ogg").string();
    std::ofstream(fakeOgg, std::ios::binary) << "OggS but nothing after it";
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", (dir / "none.ogg").string()},
        {"neither format", garbage},
        {"broken ogg", fakeOgg},
        {"8-bit wav", Write("b8.wav", 1, 1, 8, {1, 2})},
        {"float wav", Write("f.wav", 3, 1, 16, {1, 2})},
    };
    for (const auto& c : cases) {
        platform::sound::Info info;
        std::vector<int16_t> pcm;
        std::string error;
        EXPECT_FALSE(platform::sound::ReadInfo(c.path, info, error)) << c.what;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
        // Cleared so that the last check sees the message from Decode and not the one left by
        // ReadInfo.
        error.clear();
        EXPECT_FALSE(platform::sound::Decode(c.path, info, pcm, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
