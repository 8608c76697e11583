#include <gtest/gtest.h>

#include <vector>

#include "base/Signal.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using game::Connection;
using game::Signal;

namespace {

TEST(Signal, ConnectionsEndWithTheirHolderAndRemovalsTakeEffectNextCall) {
    Signal<int> s;
    std::vector<int> seen;
    {
        Connection c = s.Connect([&](int v) { seen.push_back(v); });
        s(1);
        EXPECT_TRUE(c.connected());
    }
    s(2);  // the connection went out of scope
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_TRUE(s.empty());

    int second = 0;
    s.Add([&](int) { seen.push_back(10); });
    second = s.Add([&](int) {
        seen.push_back(20);
        s.Remove(second);
        s.Add([&](int) { seen.push_back(30); });
    });
    seen.clear();
    s(0);
    EXPECT_EQ(seen, (std::vector<int>{10, 20}));  // the one added during the call waits
    seen.clear();
    s(0);
    EXPECT_EQ(seen, (std::vector<int>{10, 30}));
}

TEST(Signal, AHandlerOfADestroyedOwnerIsDroppedAndTheSignalMayDieInAHandler) {
    platform::Engine::Instance().Reset();
    Signal<> s;
    int calls = 0;
    platform::GameObject* owner = platform::GameObject::Create("owner");
    s.Add(*owner, [&] { ++calls; });
    s();
    platform::DestroyImmediate(owner);
    s();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.empty());

    auto* held = new Signal<>;
    held->Add([&] { delete held; });  // the holder goes away during the call
    held->Add([&] { ++calls; });      // still runs: the call works on its own copy
    (*held)();
    EXPECT_EQ(calls, 2);
    platform::Engine::Instance().Reset();
}

}  // namespace
