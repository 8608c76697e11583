#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "base/MonoSingleton.h"
#include "core/TimerSystem.h"
#include "data/MyEnemyData.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

using namespace game;
using namespace platform;

namespace {
class SpineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        EventCenter::Clear();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Engine::Instance().Reset();
        EventCenter::Clear();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Instance().Frame(1.0f / 60.0f);
    }
};

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnInt(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void OnNone() { log->push_back(name); }
    void OnTwo(int a, int b) { log->push_back(name + ":" + std::to_string(a + b)); }
    void OnFood(MyEnemyData::Food f) { log->push_back(name + ":" + std::to_string(static_cast<int>(f))); }
    void OnText(std::string s) { log->push_back(name + ":" + s); }
};

class Solo : public MonoSingleton<Solo> {};
}  // namespace

TEST_F(SpineTest, ScoreAndBulletsNotifyOnlyOnChange) {
    auto& gm = GameManager::Instance();
    std::vector<std::string> seen;
    gm.PropertyChanged.Add([&](GameManager* sender, const std::string& name) {
        EXPECT_EQ(sender, &gm);
        seen.push_back(name);
    });
    gm.SetNowScore(0);
    gm.SetBulletNumber(0);
    EXPECT_TRUE(seen.empty());
    gm.SetNowScore(5);
    gm.SetNowScore(5);
    gm.SetBulletNumber(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"NowScore", "BulletNumber"}));
    EXPECT_EQ(gm.NowScore(), 5);
}

TEST_F(SpineTest, OnlineRevenueGrowsWithGameTimeOnly) {
    auto& gm = GameManager::Instance();
    Frames(1);
    EXPECT_EQ(gm.OnlineRevenue, 200);
    Frames(59 * 60);
    EXPECT_EQ(gm.OnlineRevenue, 200);
    Frames(2 * 60);  // a little more than 60 s in all
    EXPECT_EQ(gm.OnlineRevenue, 260);
    Time::SetTimeScale(0);
    Frames(60 * 120);
    EXPECT_EQ(gm.OnlineRevenue, 260);
}

TEST_F(SpineTest, DeveloperKeysAndSmallOperations) {
    auto& gm = GameManager::Instance();
    Frames(1);
    Input::Feed::BeginFrame();
    Input::Feed::Key(KeyCode::KeypadPlus, true);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Input::Feed::BeginFrame();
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
    Frames(20);
    EXPECT_EQ(ran, 0);
    Frames(20);
    EXPECT_EQ(ran, 1);
}

TEST_F(SpineTest, SingletonFindsCreatesAndReportsDuplicates) {
    GameObject::CreateIn(SceneManager::PersistentScene(), "one")->AddComponent<Solo>();
    GameObject::CreateIn(SceneManager::PersistentScene(), "two")->AddComponent<Solo>();
    LogCapture cap;
    Solo& s = Solo::Instance();
    EXPECT_EQ(s.gameObject()->name, "one");  // the first one found is kept
    EXPECT_TRUE(cap.Contains("Solo的实例在当前场景不唯一"));
    DestroyImmediate(s.gameObject());
    DestroyImmediate(GameObject::Find("two"));
    EXPECT_FALSE(Solo::HasInstance());
    Solo& created = Solo::Instance();
    EXPECT_EQ(created.gameObject()->name, "Solo");
}

TEST_F(SpineTest, EventCenterRegistersCallsAndRemoves) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    EventCenter::Broadcast(EventTypeEnum::AddScore, 5);  // nobody listens: nothing happens
    EventCenter::AddListener(EventTypeEnum::AdLuckyWheel, CallBack<>(&a, &Listener::OnNone));
    EventCenter::AddListener(EventTypeEnum::AdLuckyWheel, CallBack<>(&b, &Listener::OnNone));
    EventCenter::Broadcast(EventTypeEnum::AdLuckyWheel);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    EventCenter::AddListener(EventTypeEnum::ShowTips, CallBack<std::string>(&a, &Listener::OnText));
    EventCenter::Broadcast(EventTypeEnum::ShowTips, "hello");
    EXPECT_EQ(log.back(), "a:hello");
    EventCenter::RemoveListener(EventTypeEnum::ShowTips, CallBack<std::string>(&a, &Listener::OnText));
    EXPECT_FALSE(EventCenter::HasEvent(EventTypeEnum::ShowTips));
    try {
        EventCenter::RemoveListener(EventTypeEnum::ShowTips, CallBack<std::string>(&a, &Listener::OnText));
        FAIL();
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "移除监听错误：没有事件码ShowTips");
    }

    // The same listener twice runs twice; removing takes the most recent one.
    EventCenter::AddListener(EventTypeEnum::AddScore, CallBack<int>(&a, &Listener::OnInt));
    EventCenter::AddListener(EventTypeEnum::AddScore, CallBack<int>(&a, &Listener::OnInt));
    log.clear();
    EventCenter::Broadcast(EventTypeEnum::AddScore, 3);
    EXPECT_EQ(log.size(), 2u);
    EventCenter::RemoveListener(EventTypeEnum::AddScore, CallBack<int>(&a, &Listener::OnInt));
    EXPECT_EQ(EventCenter::ListenerCount(EventTypeEnum::AddScore), 1u);
}

TEST_F(SpineTest, EventCenterRefusesMismatchedSignatures) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    EventCenter::AddListener(EventTypeEnum::AddScore, CallBack<int>(&a, &Listener::OnInt));
    try {
        EventCenter::AddListener(EventTypeEnum::AddScore, CallBack<int, int>(&a, &Listener::OnTwo));
        FAIL();
    } catch (const GameError& e) {
        std::string what = e.what();
        EXPECT_EQ(what.rfind("尝试为事件AddScore添加不同类型的委托，当前事件所对应的委托是CallBack<int>", 0),
                  0u)
            << what;
        EXPECT_NE(what.find("要添加的委托类型为CallBack<int, int>"), std::string::npos) << what;
    }
    EXPECT_EQ(EventCenter::ListenerCount(EventTypeEnum::AddScore), 1u);
    try {
        EventCenter::RemoveListener(EventTypeEnum::AddScore, CallBack<>(&a, &Listener::OnNone));
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "移除监听错误：尝试为事件AddScore移除不同类型的委托，当前委托类型为CallBack<int>", 0),
                  0u);
    }
    EventCenter::AddListener(EventTypeEnum::AddCanFood, CallBack<MyEnemyData::Food>(&a, &Listener::OnFood));
    try {
        EventCenter::Broadcast(EventTypeEnum::AddCanFood, 1);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "广播事件错误：事件AddCanFood对应委托具有不同的类型");
    }
    EventCenter::Broadcast(EventTypeEnum::AddCanFood, MyEnemyData::Food::can_mutton);
    EXPECT_EQ(log.back(), "a:2");
}

TEST_F(SpineTest, EventCenterListenerErrorsStopTheBroadcastAndListsAreSnapshots) {
    std::vector<std::string> log;
    Listener b{&log, "b"};
    int calls = 0;
    static int tag = 0;
    EventCenter::AddListener(EventTypeEnum::AdRespawn, CallBack<>(
                                                           [&] {
                                                               ++calls;
                                                               // Added while broadcasting: runs next time.
                                                               EventCenter::AddListener(
                                                                   EventTypeEnum::AdRespawn,
                                                                   CallBack<>(&b, &Listener::OnNone));
                                                           },
                                                           &tag, "adder"));
    EventCenter::Broadcast(EventTypeEnum::AdRespawn);
    EXPECT_TRUE(log.empty());
    EventCenter::Broadcast(EventTypeEnum::AdRespawn);
    EXPECT_EQ(log.size(), 1u);

    EventCenter::AddListener(
        EventTypeEnum::AdRefreshTrophy,
        CallBack<>([] { throw std::runtime_error("listener failed"); }, &tag, "thrower"));
    EventCenter::AddListener(EventTypeEnum::AdRefreshTrophy, CallBack<>(&b, &Listener::OnNone));
    log.clear();
    EXPECT_THROW(EventCenter::Broadcast(EventTypeEnum::AdRefreshTrophy), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST_F(SpineTest, TimerSystemCountsDownOnFixedSteps) {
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

TEST_F(SpineTest, ATimerThatClearsAllTimersStopsTheOthersFiring) {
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
