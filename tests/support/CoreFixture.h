#pragma once
#include <gtest/gtest.h>

#include "core/EventCenter.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

// A fresh engine and an empty event center for each test of the game's core.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Instance().Reset();
        game::EventCenter::Clear();
    }
    void TearDown() override {
        platform::Time::SetTimeScale(1);
        platform::Engine::Instance().Reset();
        game::EventCenter::Clear();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) platform::Engine::Instance().Frame(1.0f / 60.0f);
    }
};
