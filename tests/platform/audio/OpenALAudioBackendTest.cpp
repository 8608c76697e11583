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
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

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
