/*
 * Checks AudioVoice against the output that makes no sound. Each test installs a new null backend,
 * sets up voices with silent clips from Tone, and moves playback on with Audio::Update instead of
 * waiting. Results are read from two sides: the voice reports its state and time, and the backend
 * keeps a record of what was started.
 */
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioVoice.h"

using namespace platform;

namespace {

// The samples are all zero; what matters is the length. At the default rate of 1000, 0.5 s is 500
// frames.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, int rate = 1000, int channels = 1) {
    return std::make_shared<AudioClip>(
        name, std::vector<int16_t>(static_cast<size_t>(seconds * rate) * channels), channels, rate);
}

class NullOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the output for each test, so records and voice counts start from nothing.
        Audio::UseNullOutput();
        out = Audio::NullOutput();
        // A fatal failure in SetUp keeps the test body from running with a null pointer.
        ASSERT_NE(out, nullptr);
    }
    // Borrowed from Audio, not owned. It refers to the output installed in SetUp, so a test that
    // installs another must fetch the pointer again.
    NullAudioBackend* out = nullptr;
};

}  // namespace

TEST_F(NullOutputTest, RecordsEachStartWithItsSettings) {
    AudioVoice voice;
    voice.SetClip(Tone("shot", 0.5f));
    voice.SetPitch(1.5f);
    voice.SetVolume(0.25f);
    voice.Play();
    // Changed between the two starts: the first record must keep loop as it was when Play was
    // called.
    voice.SetLoop(true);
    voice.Play();

    ASSERT_EQ(out->Played().size(), 2u);
    const auto& first = out->Played()[0];
    EXPECT_EQ(first.clip, "shot");
    EXPECT_FLOAT_EQ(first.pitch, 1.5f);
    EXPECT_FLOAT_EQ(first.volume, 0.25f);
    EXPECT_FALSE(first.loop);
    EXPECT_TRUE(out->Played()[1].loop);
    EXPECT_EQ(out->CountPlayed("shot"), 2u);
    EXPECT_EQ(out->PlayCount(), 2u);
}

TEST_F(NullOutputTest, KeepsTimeLikeARealOutput) {
    AudioVoice voice;
    voice.SetClip(Tone("a", 1.0f));
    EXPECT_FLOAT_EQ(voice.length(), 1.0f);
    voice.Play();
    EXPECT_TRUE(voice.isPlaying());
    // Time passes for the voices through this call alone, so a test decides exactly how far they
    // get.
    Audio::Update(0.4f);
    EXPECT_NEAR(voice.time(), 0.4f, 1e-5f);

    voice.Pause();  // paused: not playing, and the clock does not move it
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(voice.isPaused());
    Audio::Update(5.0f);
    EXPECT_NEAR(voice.time(), 0.4f, 1e-5f);

    voice.Resume();
    EXPECT_TRUE(voice.isPlaying());
    // 0.4 + 0.7 = 1.1 s, beyond the 1 s clip; the voice stops and its time goes back to 0.
    Audio::Update(0.7f);  // past the end
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_FLOAT_EQ(voice.time(), 0.0f);

    voice.Resume();  // resuming a finished voice does not start it
    EXPECT_FALSE(voice.isPlaying());
}

TEST_F(NullOutputTest, PitchShortensPlaybackAndLoopsWrap) {
    AudioVoice fast;
    fast.SetClip(Tone("a", 1.0f));
    fast.SetPitch(2.0f);
    fast.Play();
    // Pitch 2 plays twice as fast: 0.45 s covers 0.9 s of the clip, and the next 0.1 s brings it
    // to 1.1.
    Audio::Update(0.45f);
    EXPECT_TRUE(fast.isPlaying());
    Audio::Update(0.1f);
    EXPECT_FALSE(fast.isPlaying());

    AudioVoice looped;
    looped.SetClip(Tone("b", 1.0f));
    looped.SetLoop(true);
    looped.Play();
    // Two full passes and a quarter; a single update may wrap more than once.
    Audio::Update(2.25f);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.25f, 1e-4f);
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(NullOutputTest, PlayRestartsAndNewClipStops) {
    AudioVoice voice;
    voice.SetClip(Tone("a", 1.0f));
    voice.Play();
    Audio::Update(0.6f);
    // Play on a voice that is already playing starts again from 0 and does not carry on from 0.6.
    voice.Play();
    EXPECT_FLOAT_EQ(voice.time(), 0.0f);
    EXPECT_TRUE(voice.isPlaying());
    voice.SetClip(Tone("b", 1.0f));
    EXPECT_FALSE(voice.isPlaying());
}

// Both starts appear in the record, although neither voice has any samples to play.
TEST_F(NullOutputTest, NothingToPlayIsRecordedButSilent) {
    AudioVoice none;
    none.Play();
    EXPECT_FALSE(none.isPlaying());
    EXPECT_FLOAT_EQ(none.length(), 0.0f);
    AudioVoice empty;
    empty.SetClip(Tone("empty", 0.0f));
    empty.Play();
    EXPECT_FALSE(empty.isPlaying());
    ASSERT_EQ(out->Played().size(), 2u);
    EXPECT_EQ(out->Played()[0].clip, "");
}

TEST_F(NullOutputTest, SettingsAreClampedAndVoicesFreed) {
    {
        AudioVoice voice;
        voice.SetPitch(-2.0f);
        voice.SetVolume(7.0f);
        // Pitch has a small positive floor, so playback cannot stand still or run backwards.
        EXPECT_FLOAT_EQ(voice.pitch(), 0.01f);
        EXPECT_FLOAT_EQ(voice.volume(), 1.0f);
        // NaN fails every comparison, so an ordinary min/max clamp could let it through; it has to
        // come out as 0.
        voice.SetVolume(std::numeric_limits<float>::quiet_NaN());
        EXPECT_FLOAT_EQ(voice.volume(), 0.0f);
        voice.SetClip(Tone("a", 1.0f));
        voice.Play();
        EXPECT_EQ(out->VoiceCount(), 1u);
    }
    // Leaving the block destroyed the voice, which must release its entry in the backend.
    EXPECT_EQ(out->VoiceCount(), 0u);
}

TEST_F(NullOutputTest, RecordKeepsTheNewestWhenFull) {
    AudioVoice voice;
    voice.SetClip(Tone("a", 0.1f));
    // Ten starts beyond the limit: the list stays at kMaxRecords while PlayCount goes on counting.
    for (size_t i = 0; i < NullAudioBackend::kMaxRecords + 10; ++i) voice.Play();
    EXPECT_EQ(out->Played().size(), NullAudioBackend::kMaxRecords);
    EXPECT_EQ(out->PlayCount(), NullAudioBackend::kMaxRecords + 10);
    // Resets the total as well as the list.
    out->ClearRecord();
    EXPECT_TRUE(out->Played().empty());
    EXPECT_EQ(out->PlayCount(), 0u);
}

TEST_F(NullOutputTest, AVoiceMovesToANewOutputWhenItNextStarts) {
    AudioVoice voice;
    voice.SetClip(Tone("music", 5.0f));
    voice.SetVolume(0.4f);
    voice.Play();
    Audio::UseNullOutput();  // as when a device is opened after the scene was built
    NullAudioBackend* fresh = Audio::NullOutput();
    // Swapping outputs creates nothing in the new one; the voice arrives there with its next Play.
    EXPECT_EQ(fresh->VoiceCount(), 0u);
    voice.Play();
    ASSERT_EQ(fresh->Played().size(), 1u);
    EXPECT_EQ(fresh->Played()[0].clip, "music");
    // Clip and volume were set before the swap, so the voice itself has to remember them and pass
    // them on.
    EXPECT_FLOAT_EQ(fresh->Played()[0].volume, 0.4f);
    EXPECT_TRUE(voice.isPlaying());
}
