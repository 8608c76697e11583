#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TimerSystem.h"
#include "platform/scene/GameObject.h"
#include "support/CoreFixture.h"

using namespace game;
using namespace platform;

TEST_F(CoreTest, TimerSystemCountsDownOnFixedSteps) {
    GameObject::Create("timers")->AddComponent<TimerSystem>();
    TimerSystem& ts = *TimerSystem::Instance();
    std::vector<std::string> fired;
    static int tags[4];
    auto make = [&](const char* name, int i) {
        return CallBack<std::shared_ptr<void>>(
            [&fired, name](std::shared_ptr<void>) { fired.push_back(name); }, &tags[i], name);
    };
    ts.AddTimer(make("zero", 0), 0.0f);
    ts.AddTimer(make("a", 1), 0.04f);
    ts.AddTimer(make("b", 2), 0.04f);
    ts.AddTimer(make("removed", 3), 0.02f);
    ts.RemoveTimer(make("removed", 3));
    Engine::Instance().Frame(0.02f);  // one step: zero fires, and so does the removed one that ran out
    EXPECT_EQ(fired, (std::vector<std::string>{"zero", "removed"}));
    Engine::Instance().Frame(0.02f);
    EXPECT_EQ(fired, (std::vector<std::string>{"zero", "removed", "a", "b"}));
    EXPECT_TRUE(ts.timers().empty());

    // At scale 0.5 a 1 s timer needs twice the steps (each step counts 0.02 x 0.5).
    auto stepsFor = [&](float scale) {
        Time::SetTimeScale(scale);
        fired.clear();
        ts.AddTimer(make("one", 0), 1.0f);
        int steps = 0;
        while (fired.empty() && steps < 1000) {
            Engine::Instance().Frame(0.02f / scale);
            ++steps;
        }
        return steps;
    };
    int full = stepsFor(1.0f);
    int half = stepsFor(0.5f);
    EXPECT_NEAR(full, 50, 1);
    EXPECT_NEAR(half, 2 * full, 2);
    Time::SetTimeScale(1);

    // A timer without an action counts down but never fires and stays.
    ts.AddTimer(CallBack<std::shared_ptr<void>>(), 0.0f);
    Engine::Instance().Frame(0.1f);
    EXPECT_EQ(ts.timers().size(), 1u);
    ts.ClearTimer();
    EXPECT_TRUE(ts.timers().empty());
}

TEST_F(CoreTest, ATimerThatClearsAllTimersStopsTheOthersFiring) {
    GameObject::Create("timers")->AddComponent<TimerSystem>();
    TimerSystem& ts = *TimerSystem::Instance();
    std::vector<std::string> fired;
    static int tags[4];
    auto make = [&](const char* name, int i) {
        return CallBack<std::shared_ptr<void>>(
            [&fired, name](std::shared_ptr<void>) { fired.push_back(name); }, &tags[i], name);
    };
    // "clear" runs out first and clears every timer, then starts a new one.
    ts.AddTimer(CallBack<std::shared_ptr<void>>(
                    [&](std::shared_ptr<void>) {
                        fired.push_back("clear");
                        ts.ClearTimer();
                        ts.AddTimer(make("after", 3), 0.02f);
                    },
                    &tags[0], "clear"),
                0.0f);
    ts.AddTimer(make("same step", 1), 0.0f);
    ts.AddTimer(make("later", 2), 0.04f);
    Engine::Instance().Frame(0.02f);
    EXPECT_EQ(fired, std::vector<std::string>{"clear"});
    ASSERT_EQ(ts.timers().size(), 1u);  // only the one started after the clear
    Engine::Instance().Frame(0.02f);
    Engine::Instance().Frame(0.02f);
    EXPECT_EQ(fired, (std::vector<std::string>{"clear", "after"}));
    EXPECT_TRUE(ts.timers().empty());
}
