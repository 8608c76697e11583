/*
 * Turns sound files into clips in two ways, by decoding a file path directly and by looking up a
 * resource path, and checks what comes back. Most tests write small files with libsndfile into a
 * temporary folder that serves as the assets root. The assets path and the clip cache are shared
 * state, so the fixture swaps and clears them around each test. The last test walks the source
 * assets instead and compares each Ogg clip with libsndfile's own figures.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Writes `seconds` of a 440 Hz tone with libsndfile, in the container `format` names.
void WriteTone(const fs::path& path, int format, int rate, int channels, float seconds) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Frames are cut to a whole number before the channels multiply in, so the buffer holds no
    // partial frame: 0.75 s at 44100 Hz is 33075 frames, or 66150 floats in stereo.
    std::vector<float> pcm(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.5f * std::sin(i * 0.06f);
    // sf_writef_float counts frames, not single values, hence the division by channels.
    sf_writef_float(f, pcm.data(), static_cast<sf_count_t>(pcm.size() / channels));
    sf_close(f);
}

class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("ts_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Audio");
        savedAssets = Paths::AssetsPath();
        Paths::SetAssetsPath(root.string());
        // A clip cached under another root could otherwise answer for the same resource path here.
        Audio::ClearClipCache();
    }
    void TearDown() override {
        Paths::SetAssetsPath(savedAssets);
        Audio::ClearClipCache();
        fs::remove_all(root);
    }
    fs::path root;
    std::string savedAssets;
};

}  // namespace

TEST_F(ClipFiles, DecodesOggAndWav) {
    WriteTone(root / "Audio/stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.75f);
    WriteTone(root / "Audio/mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.5f);

    std::string error;
    auto ogg = AudioClip::LoadFile((root / "Audio/stereo.ogg").string(), &error);
    ASSERT_NE(ogg, nullptr) << error;
    EXPECT_EQ(ogg->name(), "stereo");
    EXPECT_EQ(ogg->channels(), 2);
    EXPECT_EQ(ogg->frequency(), 44100);
    EXPECT_NEAR(ogg->length(), 0.75f, 0.01f);
    // samples() counts per channel while pcm() holds the values of both channels, so stereo has
    // twice as many.
    EXPECT_EQ(ogg->pcm().size(), static_cast<size_t>(ogg->samples()) * 2);

    auto wav = AudioClip::LoadFile((root / "Audio/mono.wav").string(), &error);
    ASSERT_NE(wav, nullptr) << error;
    EXPECT_EQ(wav->channels(), 1);
    EXPECT_EQ(wav->samples(), 11025);
    EXPECT_FLOAT_EQ(wav->length(), 0.5f);
}

TEST_F(ClipFiles, RejectsBrokenAndMissingFilesWithTheirName) {
    { std::ofstream(root / "Audio/junk.ogg") << "this is not a sound file"; }
    // This WAV is well formed but has six channels, which the loader must refuse just like a file
    // that does not parse or does not exist.
    WriteTone(root / "Audio/six.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 6, 0.1f);
    for (const char* name : {"junk.ogg", "missing.wav", "six.wav"}) {
        std::string error;
        EXPECT_EQ(AudioClip::LoadFile((root / "Audio" / name).string(), &error), nullptr) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST_F(ClipFiles, ResourcePathsTryOggThenWavAndAreCached) {
    WriteTone(root / "Audio/both.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, 0.3f);
    WriteTone(root / "Audio/both.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.6f);
    WriteTone(root / "Audio/只有wav.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.2f);

    // The two files differ in length so that the result tells which one was read: 0.3 s means the
    // Ogg won.
    auto both = Audio::LoadClip("Audio/both");
    ASSERT_NE(both, nullptr);
    EXPECT_NEAR(both->length(), 0.3f, 0.01f);
    EXPECT_EQ(Audio::LoadClip("Audio/both"), both);  // decoded once
    auto chinese = Audio::LoadClip("Audio/只有wav");
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(chinese->name(), "只有wav");
    // A path with its extension picks that very file, even though the Ogg is already cached under
    // the bare path.
    EXPECT_NEAR(Audio::LoadClip("Audio/both.wav")->length(), 0.6f, 0.01f);
}

TEST_F(ClipFiles, MissingOrBrokenClipIsLoggedOnceAndYieldsNone) {
    { std::ofstream(root / "Audio/bad.ogg") << "garbage"; }
    LogCapture cap;
    EXPECT_EQ(Audio::LoadClip("Audio/nothing"), nullptr);
    EXPECT_EQ(Audio::LoadClip("Audio/nothing"), nullptr);
    EXPECT_EQ(Audio::LoadClip("Audio/bad"), nullptr);
    EXPECT_EQ(Audio::LoadClip("../outside"), nullptr);  // resources never climb out
    EXPECT_EQ(Audio::LoadClip((root / "Audio/bad.ogg").string()), nullptr);
    // Five loads leave four lines, because the repeat of Audio/nothing is silent. Failures are
    // remembered by the path asked for, so the relative and absolute paths to bad.ogg log one line
    // each.
    ASSERT_EQ(cap.Lines().size(), 4u);
    EXPECT_TRUE(cap.Contains("Audio/nothing"));
    EXPECT_TRUE(cap.Contains("bad.ogg"));
}

// The shipped clips' headers are read by a lighter reader than the decoder: channels, rate and
// length must still be exactly what the decoder finds, clip by clip.
TEST(ShippedClips, HeadersMatchTheDecoder) {
    int clips = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TRAILSCOPE_SOURCE_ASSETS) / "Audio")) {
        if (e.path().extension() != ".ogg") continue;
        std::string error;
        auto clip = AudioClip::LoadFile(e.path().string(), &error);
        ASSERT_NE(clip, nullptr) << e.path() << ": " << error;
        SF_INFO info{};
        SNDFILE* f = sf_open(e.path().c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << e.path();
        sf_close(f);
        EXPECT_EQ(clip->channels(), info.channels) << e.path();
        EXPECT_EQ(clip->frequency(), info.samplerate) << e.path();
        EXPECT_EQ(clip->samples(), info.frames) << e.path();
        ++clips;
    }
    // A tree without Ogg files would otherwise pass with nothing compared.
    EXPECT_GT(clips, 100);
}
