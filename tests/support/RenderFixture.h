/*
 * Resets the shared engine around each test and sets a 540 by 960 screen; Frames then advances
 * that engine by fixed steps without waiting for real time.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

// A fresh headless engine on the portrait screen size.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Instance().Reset();
        platform::Screen::SetSize(540, 960);
    }
    void TearDown() override { platform::Engine::Instance().Reset(); }
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) platform::Engine::Instance().Frame(dt);
    }
};
