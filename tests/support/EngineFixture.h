/*
 * Gives each test a reset engine and a generator with a fixed seed, so runs repeat, and puts the
 * time scale back to 1 afterwards so a paused test can't stall the next.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

// A fresh headless engine per test, frames of 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Instance().Reset();
        platform::Random::Seed(1234);
    }
    void TearDown() override {
        platform::Time::SetTimeScale(1.0f);
        platform::Engine::Instance().Reset();
    }
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) platform::Engine::Instance().Frame(dt);
    }
};
