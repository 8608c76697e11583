/*
 * Checks how the event center adds, calls and removes callbacks, and how it refuses a callback or
 * an argument whose type differs from the one the event already holds. Listener objects write what
 * they receive into a string log owned by the test, so one comparison covers both the arguments
 * and the order of calls. Wrong use has to raise GameError and leave the registered listeners as
 * they were. The exact message texts are part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "data/MyEnemyData.h"
#include "platform/log/GameError.h"
#include "support/CoreFixture.h"

using namespace game;
using namespace platform;

namespace {
// One handler for each signature the tests register, each writing its owner's name first: OnInt(5)
// on the listener named "a" logs "a:5". The log is only pointed to, so it must outlive the
// listener.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnInt(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void OnNone() { log->push_back(name); }
    void OnTwo(int a, int b) { log->push_back(name + ":" + std::to_string(a + b)); }
    void OnFood(MyEnemyData::Food f) { log->push_back(name + ":" + std::to_string(static_cast<int>(f))); }
    void OnText(std::string s) { log->push_back(name + ":" + s); }
};

}  // namespace

TEST_F(CoreTest, EventCenterRegistersCallsAndRemoves) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    EventCenter::Broadcast(EventTypeEnum::AddScore, 5);  // nobody listens: nothing happens
    EventCenter::AddListener(EventTypeEnum::AdLuckyWheel, CallBack<>(&a, &Listener::OnNone));
    EventCenter::AddListener(EventTypeEnum::AdLuckyWheel, CallBack<>(&b, &Listener::OnNone));
    EventCenter::Broadcast(EventTypeEnum::AdLuckyWheel);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    EventCenter::AddListener(EventTypeEnum::ShowTips, CallBack<std::string>(&a, &Listener::OnText));
    // A string literal is passed although the callback takes std::string, so Broadcast has to
    // treat the two as the same signature.
    EventCenter::Broadcast(EventTypeEnum::ShowTips, "hello");
    EXPECT_EQ(log.back(), "a:hello");
    // The callback is built anew here, so removal must match on object and method and not on the
    // identity of the earlier CallBack. Removing the last listener also drops the event itself,
    // which is why the second removal throws.
    EventCenter::RemoveListener(EventTypeEnum::ShowTips, CallBack<std::string>(&a, &Listener::OnText));
    EXPECT_FALSE(EventCenter::HasEvent(EventTypeEnum::ShowTips));
    try {
        EventCenter::RemoveListener(EventTypeEnum::ShowTips, CallBack<std::string>(&a, &Listener::OnText));
        // Reached only when nothing was thrown, so a silent removal fails the test.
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
    // Two equal entries minus one removal leaves one: a call takes out a single entry, not all
    // that match.
    EXPECT_EQ(EventCenter::ListenerCount(EventTypeEnum::AddScore), 1u);
}

TEST_F(CoreTest, EventCenterRefusesMismatchedSignatures) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    EventCenter::AddListener(EventTypeEnum::AddScore, CallBack<int>(&a, &Listener::OnInt));
    try {
        EventCenter::AddListener(EventTypeEnum::AddScore, CallBack<int, int>(&a, &Listener::OnTwo));
        FAIL();
    } catch (const GameError& e) {
        std::string what = e.what();
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // requested type is searched for separately because it comes later in the message.
        EXPECT_EQ(what.rfind("尝试为事件AddScore添加不同类型的委托，当前事件所对应的委托是CallBack<int>", 0),
                  0u)
            << what;
        EXPECT_NE(what.find("要添加的委托类型为CallBack<int, int>"), std::string::npos) << what;
    }
    // The refused add must not have left a second entry behind.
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
        // An int does not pass for the enum, although the enum converts to a number. The same
        // event accepts the enum value below, which the listener logs as 2.
        EventCenter::Broadcast(EventTypeEnum::AddCanFood, 1);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "广播事件错误：事件AddCanFood对应委托具有不同的类型");
    }
    EventCenter::Broadcast(EventTypeEnum::AddCanFood, MyEnemyData::Food::can_mutton);
    EXPECT_EQ(log.back(), "a:2");
}

TEST_F(CoreTest, EventCenterListenerErrorsStopTheBroadcastAndListsAreSnapshots) {
    std::vector<std::string> log;
    Listener b{&log, "b"};
    int calls = 0;
    // A lambda has no object or method to be known by, so this address and a name are handed over
    // with it. Static storage keeps the address valid after the test body ends.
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
    // The second broadcast runs the adder and the one b added by the first. The adder adds another
    // b, which waits for a third broadcast, so the log holds one entry and not two.
    EventCenter::Broadcast(EventTypeEnum::AdRespawn);
    EXPECT_EQ(log.size(), 1u);

    EventCenter::AddListener(
        EventTypeEnum::AdRefreshTrophy,
        CallBack<>([] { throw std::runtime_error("listener failed"); }, &tag, "thrower"));
    EventCenter::AddListener(EventTypeEnum::AdRefreshTrophy, CallBack<>(&b, &Listener::OnNone));
    // Drops the entry b wrote above, which would otherwise spoil the empty check.
    log.clear();
    // The thrower was added first, so its exception leaves Broadcast before b is reached, and it
    // keeps its own type.
    EXPECT_THROW(EventCenter::Broadcast(EventTypeEnum::AdRefreshTrophy), std::runtime_error);
    EXPECT_TRUE(log.empty());
}
