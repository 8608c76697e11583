/*
 * Checks the game manager's change notices, online revenue, time-scale keys and delayed calls.
 * Time and key state move only when a test feeds them, so the expected values follow from the
 * number of frames run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "support/CoreFixture.h"

using namespace game;
using namespace platform;

TEST_F(CoreTest, ScoreAndBulletsNotifyOnlyOnChange) {
    auto& gm = GameManager::Instance();
    std::vector<std::string> seen;
    gm.PropertyChanged.Add([&](GameManager* sender, const std::string& name) {
        EXPECT_EQ(sender, &gm);
        seen.push_back(name);
    });
    // Both values are already 0, so these calls change nothing and must stay silent.
    gm.SetNowScore(0);
    gm.SetBulletNumber(0);
    EXPECT_TRUE(seen.empty());
    gm.SetNowScore(5);
    gm.SetNowScore(5);
    gm.SetBulletNumber(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"NowScore", "BulletNumber"}));
    EXPECT_EQ(gm.NowScore(), 5);
}

TEST_F(CoreTest, OnlineRevenueGrowsWithGameTimeOnly) {
    auto& gm = GameManager::Instance();
    Frames(1);
    EXPECT_EQ(gm.OnlineRevenue, 200);
    Frames(59 * 60);
    // 1 + 59 x 60 = 3541 frames is about 59 s, short of the minute. The next 120 frames pass it
    // and add 60 once.
    EXPECT_EQ(gm.OnlineRevenue, 200);
    Frames(2 * 60);  // a little more than 60 s in all
    EXPECT_EQ(gm.OnlineRevenue, 260);
    // With game time frozen, 7200 more frames earn nothing.
    Time::SetTimeScale(0);
    Frames(60 * 120);
    EXPECT_EQ(gm.OnlineRevenue, 260);
}

TEST_F(CoreTest, DeveloperKeysAndSmallOperations) {
    auto& gm = GameManager::Instance();
    Frames(1);
    Input::Feed::BeginFrame();
    Input::Feed::Key(KeyCode::KeypadPlus, true);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Input::Feed::BeginFrame();
    // Plus is released as minus goes down, so only minus is held in the next frame.
    Input::Feed::Key(KeyCode::KeypadPlus, false);
    Input::Feed::Key(KeyCode::KeypadMinus, true);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Input::Feed::Reset();
    gm.Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    Time::SetTimeScale(1);

    GameObject* cam = GameObject::Create("cam");
    gm.sceneCamera = cam;
    bool called = false;
    gm.ResetPoint({1, 2, 3}, [&] { called = true; });
    EXPECT_EQ(cam->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_FALSE(called);  // the callback is ignored

    int ran = 0;
    gm.WaitToDo(0.5f, [&] { ++ran; });
    // Half a second is 30 frames: not yet due after 20, run once after 40.
    Frames(20);
    EXPECT_EQ(ran, 0);
    Frames(20);
    EXPECT_EQ(ran, 1);
}
