/*
 * Runs particle emitters through engine frames, 60 to a second of game time, and reads the live
 * particles back. Emission and ageing follow the scaled game clock, while Emit and Simulate act at
 * once without a frame. Stopping ends emission only, and an emitter reads as stopped once its last
 * particle has died.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "support/RenderFixture.h"

using namespace platform;

namespace {
ParticleEmitter* MakeEmitter(bool play = true) {
    GameObject* go = GameObject::Create("fx");
    auto* e = go->AddComponent<ParticleEmitter>();
    e->playOnAwake = play;
    // A fixed seed makes the random draws repeat, so two emitters with equal settings can be
    // compared particle by particle.
    e->seed = 7;
    return e;
}
}  // namespace

using ParticleEmitterTest = RenderTest;

TEST_F(ParticleEmitterTest, EmitsAtItsRateUpToTheCapAndAgesOut) {
    auto* e = MakeEmitter(false);
    e->rateOverTime = 30;
    // Ten seconds outlast the three simulated here, so no particle dies and the count depends on
    // the rate and the cap alone.
    e->startLifetime = 10;
    e->Play();
    Frames(60);  // one second of game time
    EXPECT_NEAR(e->particleCount(), 30, 1);
    e->maxParticles = 40;
    Frames(120);
    EXPECT_EQ(e->particleCount(), 40);
    // Game time drives it: paused time freezes the effect.
    Time::SetTimeScale(0);
    auto before = e->particles().front().position;
    Frames(30);
    EXPECT_EQ(e->particles().front().position, before);
    // The time scale is global and would freeze whatever runs after this.
    Time::SetTimeScale(1);
}

TEST_F(ParticleEmitterTest, StopLetsLiveParticlesFinishBeforeItReadsStopped) {
    auto* e = MakeEmitter();
    e->rateOverTime = 50;
    e->startLifetime = 0.5f;
    Frames(30);
    ASSERT_GT(e->particleCount(), 0);
    e->Stop();
    EXPECT_FALSE(e->isEmitting());
    EXPECT_FALSE(e->isStopped());  // smoke still hangs in the air
    Frames(60);                    // longer than the longest life (lifetime x 1.2)
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_TRUE(e->isStopped());
    e->Play();
    EXPECT_TRUE(e->isPlaying());
    Frames(10);
    EXPECT_GT(e->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, OneShotEndsAfterItsDurationAndBurstsFall) {
    auto* e = MakeEmitter(false);
    e->loop = false;
    e->duration = 0.5f;
    // With no rate and no start speed, the 25 emitted particles are the only ones and gravity
    // alone moves them.
    e->rateOverTime = 0;
    e->startSpeed = 0;
    e->gravityModifier = 1;
    e->startLifetime = 1;
    e->Emit(25);  // a muzzle flash or a star burst
    EXPECT_EQ(e->particleCount(), 25);
    float y0 = e->particles().front().position.y;
    Frames(30);
    EXPECT_LT(e->particles().front().position.y, y0 - 0.5f);  // about 1.2 m after half a second
    // The 90 frames make 1.5 seconds, past both the duration and the longest life of 1.2, so no
    // particle is left to delay the stopped state.
    Frames(60);
    EXPECT_TRUE(e->isStopped());
}

TEST_F(ParticleEmitterTest, BadSettingsNeverRunAway) {
    auto* e = MakeEmitter();
    e->rateOverTime = -5;
    Frames(10);
    EXPECT_EQ(e->particleCount(), 0);
    // This asks for 100 million particles in a 0.1 second step with a cap of about a billion, so
    // the emitter's own ceiling has to hold.
    e->rateOverTime = 1e9f;
    e->maxParticles = 1 << 30;
    e->Simulate(0.1f);
    EXPECT_LE(e->particleCount(), 20000);
    e->Emit(-3);
    e->Simulate(NAN);
    e->Clear();
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, SeededEmittersRepeatAndShapesAimWhereTold) {
    auto* a = MakeEmitter();
    auto* b = MakeEmitter();
    for (auto* e : {a, b}) {
        e->shape = EmitterShape::Cone;
        e->coneAngle = 10;
        e->rateOverTime = 100;
    }
    Frames(20);
    // The counts must match first, because the loop indexes b with a's range.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (size_t i = 0; i < a->particles().size(); ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        // Within the cone around the object's forward (+z).
        EXPECT_LE(Angle(a->particles()[i].velocity, {0, 0, 1}), 10.5f);
    }
}
