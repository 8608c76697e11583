/*
 * Checks that destroying a component is enough to silence the callbacks bound to it, in the event
 * center, the timers, the frame updates, the click event and the property notices. One component
 * is kept and a twin is destroyed, and both write to the same list. A single entry of each kind
 * therefore shows that only the kept one ran.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/TimerSystem.h"
#include "core/UIEventListener.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIEvents.h"

using namespace game;
using namespace platform;

namespace {

class ListenerLifetimeTest : public ::testing::Test {
protected:
    // The event center is cleared apart from the engine, before and after, so one test's listeners
    // cannot reach the next.
    void SetUp() override {
        Engine::Instance().Reset();
        EventCenter::Clear();
    }
    void TearDown() override {
        Engine::Instance().Reset();
        EventCenter::Clear();
    }
};

// A component that listens everywhere and never removes itself.
class Careless : public Component {
public:
    std::vector<std::string>* calls = nullptr;
    void OnEvent(int) { calls->push_back("event"); }
    void OnTimer(std::shared_ptr<void>) { calls->push_back("timer"); }
    void OnFrame() { calls->push_back("frame"); }
};

TEST_F(ListenerLifetimeTest, ADestroyedListenerThatForgotToRemoveItselfIsNotCalled) {
    std::vector<std::string> calls;
    GameObject* button = GameObject::Create("Button");
    auto* clicks = UIEventListener::GET(button);
    GameObject::Create("timers")->AddComponent<TimerSystem>();
    TimerSystem& timers = *TimerSystem::Instance();

    // Two listeners of each kind: one stays, one is destroyed.
    Careless* kept = GameObject::Create("kept")->AddComponent<Careless>();
    Careless* gone = GameObject::Create("gone")->AddComponent<Careless>();
    for (Careless* c : {kept, gone}) {
        c->calls = &calls;
        EventCenter::AddListener(EventTypeEnum::AddScore, CallBack<int>(c, &Careless::OnEvent));
        // With a duration of 0 the timer is due on the next step.
        timers.AddTimer(CallBack<std::shared_ptr<void>>(c, &Careless::OnTimer), 0.0f);
        timers.RegistUpdate(CallBack<>(c, &Careless::OnFrame));
        // The lambda captures only the list, so the owner passed first is its sole tie to the
        // component's life.
        clicks->OnClick.Add(*c, [&calls](GameObject*) { calls.push_back("click"); });
        GameManager::Instance().PropertyChanged.Add(
            *c, [&calls](GameManager*, const std::string& name) { calls.push_back(name); });
    }
    // From here gone dangles and must not be used; nothing has unregistered it.
    DestroyImmediate(gone->gameObject());

    EventCenter::Broadcast(EventTypeEnum::AddScore, 1);
    Engine::Instance().Frame(0.02f);  // the timers run out; the frame callbacks run
    PointerEventData click;
    clicks->OnPointerClick(click);
    // Adding 1 forces a real change whatever the score was, because setting an equal score raises
    // no notice.
    GameManager::Instance().SetNowScore(GameManager::Instance().NowScore() + 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"event", "timer", "frame", "click", "NowScore"}));
    EXPECT_EQ(EventCenter::ListenerCount(EventTypeEnum::AddScore), 1u);
    // The kept timer left by firing, the other without firing.
    EXPECT_TRUE(timers.timers().empty());
    calls.clear();
    Engine::Instance().Frame(0.02f);
    EXPECT_EQ(calls, std::vector<std::string>{"frame"});  // only the kept one's
    EXPECT_EQ(clicks->OnClick.size(), 1u);
}

}  // namespace
