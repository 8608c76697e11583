/*
 * Runs the OpenAL backend without audible sound, using OpenAL Soft's null driver, or a driver name
 * that does not exist to provoke a failure. Each case sets the environment first and opens the
 * output after that, inside a child process. Expectations there would not reach the parent, so a
 * case collects its results in one flag and reports them through the exit code: 0 for success, 1
 * for a failed check and, in two of the cases, 3 when no output could be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/log/Log.h"

using namespace platform;

// OpenAL Soft picks its drivers once per process from ALSOFT_DRIVERS, so each case runs in a
// fresh child process ("threadsafe" death tests re-execute the binary).
class OpenALOutput : public ::testing::Test {
protected:
    // Must be set before EXPECT_EXIT runs, since the style is read when the child is started.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The clip is 88200 mono samples at 44100 Hz, two seconds, so it is still playing when the quick
// checks run. Paused and playing exclude each other, and after Stop neither holds. BufferCount
// stays at 1 with two voices because the buffer belongs to the clip and not to the voice.
TEST_F(OpenALOutput, VoicesPlayPauseAndStopOnASilentDevice) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("ALSOFT_LOGLEVEL", "0", 1);
            std::string why;
            auto out = OpenALAudioBackend::Open(&why);
            if (!out) std::exit(3);
            std::vector<int16_t> pcm(44100 * 2, 1000);
            auto clip = std::make_shared<AudioClip>("tone", pcm, 1, 44100);
            auto v = out->CreateVoice();
            out->SetClip(v, clip);
            out->SetVolume(v, 0.5f);
            out->SetPitch(v, 1.0f);
            out->Play(v);
            bool ok = out->IsPlaying(v) && out->BufferCount() == 1;
            out->Pause(v);
            ok = ok && out->IsPaused(v) && !out->IsPlaying(v);
            out->Resume(v);
            ok = ok && out->IsPlaying(v);
            out->Stop(v);
            ok = ok && !out->IsPlaying(v) && !out->IsPaused(v);
            // A second voice on the same clip shares its buffer.
            auto w = out->CreateVoice();
            out->SetClip(w, clip);
            ok = ok && out->BufferCount() == 1;
            out->DestroyVoice(v);
            out->DestroyVoice(w);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A failed open must leave the program usable: OpenDevice returns false, writes exactly one log
// line, and the null output is in place. The voice is then used without any special handling, and
// its start shows up in that output's record.
TEST_F(OpenALOutput, NoDeviceLogsOneLineAndStaysSilent) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            setenv("ALSOFT_LOGLEVEL", "0", 1);
            LogCapture cap;
            bool opened = Audio::OpenDevice();
            bool ok = !opened && cap.Lines().size() == 1 && Audio::NullOutput() != nullptr;
            AudioVoice voice;
            voice.SetClip(std::make_shared<AudioClip>("a", std::vector<int16_t>(100), 1, 100));
            voice.Play();
            ok = ok && Audio::NullOutput()->CountPlayed("a") == 1;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// OpenAL's current context is shared by the whole process, so a backend cannot rely on its own
// still being current after another was opened or closed. Both voices are started in turn, then
// the first output is closed, and pausing and resuming on the second must still work.
TEST_F(OpenALOutput, TwoOutputsKeepTheirOwnVoices) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("ALSOFT_LOGLEVEL", "0", 1);
            auto clip = std::make_shared<AudioClip>("tone", std::vector<int16_t>(44100 * 2, 500), 1, 44100);
            auto first = OpenALAudioBackend::Open();
            auto second = OpenALAudioBackend::Open();
            if (!first || !second) std::exit(3);
            auto a = first->CreateVoice();
            auto b = second->CreateVoice();
            first->SetClip(a, clip);
            second->SetClip(b, clip);
            first->Play(a);
            second->Play(b);
            bool ok = first->IsPlaying(a) && second->IsPlaying(b);
            first.reset();  // closing one output leaves the other working
            second->Pause(b);
            ok = ok && second->IsPaused(b);
            second->Resume(b);
            ok = ok && second->IsPlaying(b);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// OpenDevice is called twice on purpose: the second call succeeds too but adds no further log
// line. Once the device is open, NullOutput returns null, so code that wants the record has to
// check for that.
TEST_F(OpenALOutput, OpeningTheDeviceMovesPlaybackThere) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("ALSOFT_LOGLEVEL", "0", 1);
            LogCapture cap;
            bool ok = Audio::OpenDevice() && Audio::OpenDevice() && cap.Lines().size() == 1;
            ok = ok && Audio::NullOutput() == nullptr && Audio::Output()->Name() == "openal";
            AudioVoice voice;
            voice.SetClip(std::make_shared<AudioClip>("a", std::vector<int16_t>(44100, 500), 1, 44100));
            voice.Play();
            ok = ok && voice.isPlaying();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
