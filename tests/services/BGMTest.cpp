/*
 * Checks the ambience component, which starts a loop on creation and, when IsSingle is set, also
 * plays a one-shot after waits of 15 or 30 seconds of game time. The tests build it from a
 * template with two short-named clips, step the engine by quarter seconds and count plays by clip
 * name on the silent output.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/time/Time.h"
#include "services/BGM.h"

using namespace platform;

namespace {

// Builds a silent mono clip at 100 samples a second, so 2 seconds take 200 samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return std::make_shared<AudioClip>(name, std::vector<int16_t>(static_cast<size_t>(seconds * 100)), 1,
                                       100);
}

class BGMTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Resources::ClearTemplates();
        Audio::UseNullOutput();
    }
    void TearDown() override {
        Engine::Instance().Reset();
        Resources::ClearTemplates();
    }
    game::BGM* Make(bool single) {
        // The flag is captured by value because the builder is stored and runs after registration.
        Resources::RegisterTemplate("Test/Ambience", [single](GameObject& root) {
            auto* loop = root.AddComponent<AudioSource>();
            loop->SetClip(Clip("loop", 60.0f));
            loop->SetLoop(true);
            auto* once = root.AddComponent<AudioSource>();
            once->SetClip(Clip("single", 2.0f));
            auto* bgm = root.AddComponent<game::BGM>();
            bgm->audioso = loop;
            bgm->audioSingle = once;
            bgm->IsSingle = single;
        });
        return Resources::Instantiate("Test/Ambience")->GetComponent<game::BGM>();
    }
};

}  // namespace

TEST_F(BGMTest, StartsItsLoopWhenCreated) {
    Make(false);
    EXPECT_EQ(Audio::NullOutput()->CountPlayed("loop"), 1u);
    // 160 frames of 0.25 s make 40 s, longer than the longest wait of 30 s.
    for (int i = 0; i < 40 * 4; ++i) Engine::Instance().Frame(0.25f);
    EXPECT_EQ(Audio::NullOutput()->CountPlayed("single"), 0u);  // no one-shot without IsSingle
}

TEST_F(BGMTest, OneShotEvery15Or30SecondsOfGameTime) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // Gives every seed a fresh engine and output, so the play count starts from zero again.
        SetUp();
        Random::Seed(seed);
        game::BGM* bgm = Make(true);
        const float dt = 0.25f;
        Engine::Instance().Frame(dt);  // Start draws the first wait
        // A draw of 0 means 15 s and a draw of 1 means 30 s. It is read again after each play,
        // when the next wait has been drawn.
        float wait = 15.0f * bgm->intOneToThree + 15.0f;
        float since = dt;
        size_t plays = 0;
        std::set<float> waits;
        for (int frame = 0; frame < 4 * 200; ++frame) {
            Engine::Instance().Frame(dt);
            since += dt;
            size_t now = Audio::NullOutput()->CountPlayed("single");
            if (now == plays) {
                // A play may show up to two frames late: with a 15 s wait it is seen at 15.25 or
                // 15.5, never at 15.0.
                ASSERT_LE(since, wait + dt + 1e-3f) << "seed " << seed << " play " << plays;
                continue;
            }
            EXPECT_GT(since, wait) << "seed " << seed << " play " << plays;
            waits.insert(wait);
            plays = now;
            since = 0.0f;
            wait = 15.0f * bgm->intOneToThree + 15.0f;
        }
        // 800 frames cover 200 s, and even waits of about 30 s fit six times into that.
        EXPECT_GE(plays, 6u);
        for (float w : waits) EXPECT_TRUE(w == 15.0f || w == 30.0f);
    }
}

TEST_F(BGMTest, StoppedGameClockHoldsTheOneShot) {
    Make(true);
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 4 * 60; ++i) Engine::Instance().Frame(0.25f);
    EXPECT_EQ(Audio::NullOutput()->CountPlayed("single"), 0u);
    // The time scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1.0f);
}
