/*
 * Checks when coroutines started on a component resume, and what ends them. The small routines
 * write to a Probe as they pass each wait, and the tests run a number of engine frames and then
 * compare what was noted. Routines belong to the host component, so stopping, deactivating or
 * destroying it is tested through the host. Time comes from simulated frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {
class Host : public Component {};

// Routines hold it by reference across their waits, so it must stay alive for as long as they can
// resume.
struct Probe {
    std::vector<std::string> steps;
    // The start value -1 cannot be a real frame, so it shows that the end was not reached.
    int frameAt = -1;
    float timeAt = -1;
};

Routine Seconds(Probe& p, float s) {
    p.steps.push_back("begin");
    co_await WaitForSeconds(s);
    p.steps.push_back("end");
    p.frameAt = Time::frameCount();
    p.timeAt = Time::time();
}

Routine Realtime(Probe& p, float s) {
    co_await WaitForSecondsRealtime(s);
    p.steps.push_back("end");
    p.frameAt = Time::frameCount();
}

// Passes through four kinds of wait in a row; the number of entries tells which one it is held at.
Routine Sequence(Probe& p, bool* flag) {
    co_await NextFrame{};
    p.steps.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitForFixedUpdate{};
    p.steps.push_back(std::string("fixed:") + (Time::inFixedStep() ? "in" : "out"));
    co_await WaitForEndOfFrame{};
    p.steps.push_back("eof");
    co_await WaitUntil([flag] { return *flag; });
    p.steps.push_back("until");
}

Routine Child(Probe& p) {
    co_await WaitForSeconds(0.1f);
    p.steps.push_back("child");
}

Routine Parent(Probe& p) {
    // The parent goes on after the child has run to its end, waits included.
    co_await Child(p);
    p.steps.push_back("parent");
}

Routine Fails() {
    co_await NextFrame{};
    throw std::runtime_error("kaput");
}

// Any shared object with isDone() will do for AwaitOp; this one finishes when the test says so.
struct FakeOp {
    bool done = false;
    bool isDone() const { return done; }
};

// The shared_ptr is taken by value, so the coroutine keeps its own share of the operation while it
// waits.
Routine AwaitOp(std::shared_ptr<FakeOp> op, Probe& p) {
    co_await op;
    p.steps.push_back("op");
}

class RoutineTest : public EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        // The base version is hidden by this override and has to be called, before the host is
        // created.
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};
}  // namespace

TEST_F(RoutineTest, SecondsFollowTheTimeScale) {
    struct Case {
        float scale;
        float seconds;
        int minFrames, maxFrames;
    };
    // 1 s of game time at 1/60 s frames: 60 frames at scale 1, 120 at 0.5.
    for (Case c : {Case{1.0f, 1.0f, 59, 61}, Case{0.5f, 1.0f, 119, 121}}) {
        // frameAt is compared with absolute frame numbers, so the count must start over for each
        // case; a new host is then needed as well.
        Engine::Instance().Reset();
        host = GameObject::Create("host")->AddComponent<Host>();
        Time::SetTimeScale(c.scale);
        Probe p;
        host->StartRoutine(Seconds(p, c.seconds));
        EXPECT_EQ(p.steps, std::vector<std::string>{"begin"});  // ran to its first wait at once
        Frames(200);
        ASSERT_EQ(p.steps.size(), 2u) << "scale " << c.scale;
        EXPECT_GE(p.frameAt, c.minFrames);
        EXPECT_LE(p.frameAt, c.maxFrames);
        EXPECT_GE(p.timeAt, c.seconds - 1e-4f);
    }
}

TEST_F(RoutineTest, ScaleZeroStopsGameTimeButNotRealtime) {
    Time::SetTimeScale(0.0f);
    Probe game, real;
    host->StartRoutine(Seconds(game, 0.5f));
    host->StartRoutine(Realtime(real, 0.5f));
    Frames(120);
    EXPECT_EQ(game.steps.size(), 1u);  // never resumed
    ASSERT_EQ(real.steps.size(), 1u);
    // 0.5 s at 1/60 s per frame, unaffected by the scale.
    EXPECT_NEAR(real.frameAt, 30, 1);
    // A fixed-step wait does not resume either: no fixed steps at scale 0.
    bool flag = false;
    Probe seq;
    host->StartRoutine(Sequence(seq, &flag));
    Frames(10);
    // NextFrame needs no game time and has resumed; the wait for a fixed step has not.
    EXPECT_EQ(seq.steps.size(), 1u);
    Time::SetTimeScale(1.0f);
    Frames(5);
    EXPECT_EQ(game.steps.size(), 1u);  // still 0.5 s of game time to go
    // 45 frames since the scale went back to 1 are 0.75 s, enough for the 0.5 s wait.
    Frames(40);
    EXPECT_EQ(game.steps.size(), 2u);
}

TEST_F(RoutineTest, EveryAwaitableResumesAtItsPoint) {
    bool flag = false;
    Probe p;
    host->StartRoutine(Sequence(p, &flag));
    int started = Time::frameCount();
    Frames(1);
    ASSERT_GE(p.steps.size(), 1u);
    // The sum comes to `started`: the count read before Frames(1) is the number that frame runs
    // under.
    EXPECT_EQ(p.steps[0], "next@" + std::to_string(started + 1 - 1 + 0));
    Frames(3);
    ASSERT_EQ(p.steps.size(), 3u);
    EXPECT_EQ(p.steps[1], "fixed:in");
    EXPECT_EQ(p.steps[2], "eof");
    Frames(3);
    // The flag is still false, so further frames add nothing.
    EXPECT_EQ(p.steps.size(), 3u);
    flag = true;
    Frames(1);
    EXPECT_EQ(p.steps.back(), "until");

    Probe q;
    host->StartRoutine(Parent(q));
    Frames(30);
    EXPECT_EQ(q.steps, (std::vector<std::string>{"child", "parent"}));

    auto op = std::make_shared<FakeOp>();
    Probe r;
    host->StartRoutine(AwaitOp(op, r));
    Frames(3);
    EXPECT_TRUE(r.steps.empty());
    op->done = true;
    Frames(1);
    EXPECT_EQ(r.steps, std::vector<std::string>{"op"});
}

TEST_F(RoutineTest, StoppedByHandleDeactivationAndDestroy) {
    Probe a, b, c;
    // Twelve frames of waiting; the stop comes before any of them, leaving just "begin".
    RoutineHandle h = host->StartRoutine(Seconds(a, 0.2f));
    host->StopRoutine(h);
    host->StartRoutine(Seconds(b, 0.2f));
    Frames(30);
    EXPECT_EQ(a.steps.size(), 1u);
    EXPECT_EQ(b.steps.size(), 2u);

    host->StartRoutine(Seconds(c, 0.2f));
    host->gameObject()->SetActive(false);
    // Deactivation drops the routine at once, without waiting for a frame.
    EXPECT_EQ(RoutineScheduler::Instance().Count(), 0u);
    host->gameObject()->SetActive(true);
    Frames(30);
    EXPECT_EQ(c.steps.size(), 1u);  // not resumed after reactivation

    // Inactive objects cannot start routines.
    host->gameObject()->SetActive(false);
    Probe d;
    // The returned handle tests as false. Calling Seconds runs none of its body, which is why d
    // stays empty when the start is refused.
    EXPECT_FALSE(host->StartRoutine(Seconds(d, 0.1f)));
    EXPECT_TRUE(d.steps.empty());
    host->gameObject()->SetActive(true);

    Probe e;
    host->StartRoutine(Seconds(e, 1.0f));
    Destroy(host->gameObject());
    // Gives the destruction frames in which to take effect.
    Frames(2);
    EXPECT_EQ(RoutineScheduler::Instance().Count(), 0u);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    LogCapture cap;
    Probe p;
    host->StartRoutine(Fails());
    host->StartRoutine(Seconds(p, 0.1f));
    Frames(20);
    // The message names the host's object and carries the exception's text, while the routine
    // started beside it runs to its end.
    EXPECT_TRUE(cap.Contains("routine of host failed: kaput"));
    EXPECT_EQ(p.steps.size(), 2u);
}
