/*
 * Checks the animator's state machine against one small controller written as JSON. Make parses
 * that text afresh for a test, and Advance or Step then moves time on by hand, so results follow
 * from the seconds passed in and not from a clock. The first tests use bare Animator objects for
 * parse errors, fades, speed, exit times, conditions and warnings. The AnimatorEvents tests put
 * the animator on a GameObject, where its events can reach handlers and a Recorder beside it, and
 * the last of them leaves the advancing to engine frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

// idel (loop 2 s) <-> walk (loop 1 s, speed "walkspeed"); attack (non-loop 1.5 s) from any
// state, back to idel at its end; "hurt" bool gates walk -> hit.
const char* kController = R"({
  "name": "test",
  "parameters": [
    {"name": "walk", "type": "trigger"}, {"name": "idel", "type": "trigger"},
    {"name": "attack", "type": "trigger"}, {"name": "hurt", "type": "bool"},
    {"name": "walkspeed", "type": "float", "default": 1}, {"name": "level", "type": "int"}
  ],
  "layers": [{
    "name": "Base Layer", "default": "idel",
    "states": [
      {"name": "idel", "length": 2, "loop": true,
       "transitions": [{"to": "walk", "conditions": [{"param": "walk", "mode": "if"}], "duration": 0.2}]},
      {"name": "walk", "clip": "Walk", "length": 1, "loop": true, "speedParameter": "walkspeed",
       "events": [{"time": 0.5, "function": "Step"}],
       "transitions": [
         {"to": "idel", "conditions": [{"param": "idel", "mode": "if"}], "duration": 0.2},
         {"to": "hit", "conditions": [{"param": "hurt", "mode": "if"}, {"param": "level", "mode": "greater", "threshold": 2}], "duration": 0}]},
      {"name": "hit", "length": 0.5,
       "events": [{"time": 0, "function": "Pause"}, {"time": 0.9, "function": "Restart"}],
       "transitions": [{"to": "idel", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]},
      {"name": "attack", "length": 1.5,
       "transitions": [{"to": "idel", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]}
    ],
    "anyState": [{"to": "attack", "conditions": [{"param": "attack", "mode": "if"}], "duration": 0.1}]
  }]
})";

// Parses again on each call, so no test shares a controller with another. A mistake in kController
// shows up as a GameError in the tests that call this.
std::shared_ptr<AnimatorController> Make() {
    return std::make_shared<AnimatorController>(AnimatorController::Parse(kController, "test"));
}

// Advances in frame-sized steps. t is a sum of rounded floats, so the 1e-4 taken off the end stops
// a sum that lands just short from adding a step: 0.12 s at 0.02 gives 6 calls, not 7. A span that
// is no multiple of dt is rounded up to a whole step.
void Step(Animator& a, float seconds, float dt = 0.02f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) a.Advance(dt);
}

// Sits on the animator's own object and notes the event names it accepts, in the order they
// arrive.
class Recorder : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string> calls;
    // The result tells the caller whether this receiver took the event; other names are refused
    // and leave no entry in calls.
    bool OnAnimationEvent(const std::string& f) override {
        if (f != "Pause" && f != "Restart" && f != "Step") return false;
        calls.push_back(f);
        return true;
    }
};

}  // namespace

TEST(AnimatorController, RejectsBadDataSayingWhereAndWhat) {
    struct Case {
        const char* text;
        // The start of the expected message: file name, path to the bad value, then the reason.
        const char* what;
    } cases[] = {
        {"{", "bad.json: line 1, column 2: not valid JSON"},
        {R"({"name":"x","layers":[]})", "bad.json: layers: no layers"},
        {R"({"name":"x","layers":[{"states":[{"name":"a","length":0}]}]})",
         "bad.json: layers[0].states[0].length: 0 is below the bound 0.01"},
        {R"({"name":"x","layers":[{"states":[{"name":"a","transitions":[{"to":"b"}]}]}]})",
         "bad.json: layers[0].states[0].transitions[0].to: no state \"b\" in layer \"Base Layer\""},
        {R"({"name":"x","layers":[{"states":[{"name":"a","transitions":[{"to":"a","conditions":[{"param":"q"}]}]}]}]})",
         "bad.json: layers[0].states[0].transitions[0].conditions[0].param: no parameter \"q\""},
        {R"({"name":"x","parameters":[{"name":"f","type":"float"}],"layers":[{"states":[{"name":"a",
            "transitions":[{"to":"a","conditions":[{"param":"f","mode":"if"}]}]}]}]})",
         "bad.json: layers[0].states[0].transitions[0].conditions[0].mode: does not fit parameter \"f\""},
        {R"({"name":"x","layers":[{"default":"zz","states":[{"name":"a"}]}]})",
         "bad.json: layers[0].default: no state \"zz\""},
        {R"({"name":"x","layers":[{"states":[{"name":"a","length":"long"}]}]})",
         "bad.json: layers[0].states[0].length: expected a number, found text"},
        {R"({"name":"x","layers":[{"states":[{"name":"a"},{"name":"a"}]}]})",
         "bad.json: layers[0].states[1].name: \"a\" twice"},
        {R"({"name":"x","parameters":[{"name":"p","type":"vector"}],"layers":[{"states":[{"name":"a"}]}]})",
         "bad.json: parameters[0].type: \"vector\" is not one of float, int, bool, trigger"},
    };
    for (const auto& c : cases) {
        try {
            AnimatorController::Parse(c.text, "bad.json");
            // Reached when Parse did not throw. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const GameError& e) {
            // rfind with position 0 can match at the very start and nowhere else, so 0 means the
            // message begins with the expected text; more may follow it.
            EXPECT_EQ(std::string(e.what()).rfind(c.what, 0), 0u) << e.what();
        }
    }
}

TEST(Animator, TriggerCrossFadesAndReportsTheTransition) {
    Animator a(Make());
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("idel"));
    // A state answers to its short name and to the name with its layer in front.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.idel"));
    a.SetTrigger("walk");
    // This step takes the trigger and begins the fade, but adds nothing to the fade's own
    // progress, as the 0.5 below shows.
    a.Advance(0.02f);
    ASSERT_TRUE(a.IsInTransition(0));
    auto tr = a.GetAnimatorTransitionInfo(0);
    EXPECT_EQ(tr.name, "Base Layer.idel -> Base Layer.walk");
    EXPECT_FALSE(a.GetBool("walk"));  // the trigger was taken
    a.Advance(0.1f);
    // 0.1 s into a fade of 0.2 s.
    EXPECT_NEAR(a.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-4f);
    // Until the fade ends, the target is reported as the next state and not as the current one.
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("walk"));
    a.Advance(0.1f);
    EXPECT_FALSE(a.IsInTransition(0));
    auto cur = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(cur.IsName("walk"));
    EXPECT_EQ(cur.clip, "Walk");
    EXPECT_NEAR(cur.normalizedTime, 0.2f, 1e-4f);  // it ran during the fade
    // A trigger with no transition from here stays set until one takes it.
    a.SetTrigger("walk");
    // The transitions out of walk ask for idel or for hurt with level, so nothing here consumes
    // the walk trigger.
    a.Advance(0.02f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetBool("walk"));
    a.ResetTrigger("walk");
    EXPECT_FALSE(a.GetBool("walk"));
}

TEST(Animator, SpeedParameterScalesTimeAndLength) {
    Animator a(Make());
    a.Play("walk");
    a.SetFloat("walkspeed", 2.f);
    a.Advance(0.25f);
    auto s = a.GetCurrentAnimatorStateInfo(0);
    // 0.25 s at speed 2 over a length of 1 s gives 0.5.
    EXPECT_NEAR(s.normalizedTime, 0.5f, 1e-5f);
    // The reported length is the time one pass really takes: 1 s divided by speed 2.
    EXPECT_NEAR(s.length, 0.5f, 1e-5f);
    // Adds 1.0 * 2 = 2 passes to the 0.5 already played. The whole part stays in the result, so
    // callers that want the position within the clip must take the fraction.
    a.Advance(1.0f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-4f);  // loops count up
}

TEST(Animator, ExitTimeEndsANonLoopingStateAndAnyStateTakesTriggers) {
    Animator a(Make());
    a.Play("walk");
    // walk itself has no transition to attack; the anyState entry supplies it.
    a.SetTrigger("attack");
    a.Advance(0.02f);
    EXPECT_EQ(a.GetAnimatorTransitionInfo(0).name, "Base Layer.walk -> Base Layer.attack");
    // Six steps of 0.02 s outlast the 0.1 s fade, and attack has been running since the fade
    // began.
    Step(a, 0.12f);
    ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("attack"));
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).length, 1.5f, 1e-5f);
    // Brings attack to about 1.42 s, still short of its exit time of 1 * 1.5 s.
    Step(a, 1.3f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("attack"));
    Step(a, 0.3f);
    // At about 1.72 s the exit has been taken. Whether the 0.1 s fade is already over depends on
    // the step it began in, so both answers are accepted.
    EXPECT_TRUE(a.IsInTransition(0) || a.GetCurrentAnimatorStateInfo(0).IsName("idel"));
    Step(a, 0.2f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("idel"));
}

TEST(Animator, BoolAndNumberConditionsMustAllHold) {
    Animator a(Make());
    a.Play("walk");
    a.SetBool("hurt", true);
    // The condition is "greater" than 2, so level 2 does not pass although hurt is set; level 3
    // does.
    a.SetInteger("level", 2);
    a.Advance(0.02f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("walk"));
    a.SetInteger("level", 3);
    a.Advance(0.02f);  // zero duration: switches at once, no transition reported
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("hit"));
}

TEST(Animator, UnknownParametersAndStatesWarnOnce) {
    LogCapture cap;
    Animator a(Make());
    a.SetTrigger("jump");
    a.SetTrigger("jump");
    // A wrong type is treated like an unknown name: a warning that names the parameter.
    a.SetFloat("walk", 1.f);  // a trigger, not a float
    a.Play("swim");
    int warnings = 0;
    for (const auto& l : cap.Lines())
        if (l.text.find("'jump'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(cap.Contains("'walk'"));
    EXPECT_TRUE(cap.Contains("no state 'swim'"));
    // The bad Play left the default state in place.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("idel"));
}

// Gives the event tests an engine, which GameObjects and their components need.
class AnimatorEvents : public EngineTest {};

TEST_F(AnimatorEvents, EventsCallNamedOperationsAtTheirTimes) {
    GameObject* go = GameObject::Create("animal");
    auto* rec = go->AddComponent<Recorder>();
    auto* a = go->AddComponent<Animator>(Make());
    int steps = 0;
    a->AddEventHandler("Step", [&] { ++steps; });  // handlers come before receivers

    // hit lasts 0.5 s, with Pause at 0 and Restart at 0.9 of its length.
    a->Play("hit");
    a->Advance(0.01f);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"Pause"});  // time 0 fires on entry
    // 0.01 + 0.44 = 0.45 s, which is 0.9 of 0.5 s, so an event fires in the step that reaches its
    // time.
    a->Advance(0.44f);                                         // 0.9 of 0.5 s
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Pause", "Restart"}));

    // The start offset is in passes, not seconds. Step sits at 0.5, and events before the starting
    // point are skipped, not caught up.
    a->Play("walk", 0, 0.6f);  // starts past the step event
    a->Advance(0.3f);
    EXPECT_EQ(steps, 0);
    a->Advance(0.2f);  // 1.1: the second pass's 0.5 is not yet reached
    EXPECT_EQ(steps, 0);
    // Goes from 1.1 to 1.6 and so passes 1.5, the first Step after the start.
    a->Advance(0.5f);  // 1.6
    EXPECT_EQ(steps, 1);
    // One long step fires the event once for each pass it crosses.
    a->Advance(2.0f);  // 3.6: passes 2.5 and 3.5
    EXPECT_EQ(steps, 3);
}

// A fast looping state fires a bounded number of events per step, and a state that has played a very
// long time still advances and fires once per pass.
TEST_F(AnimatorEvents, LoopingEventsStayBoundedAndKeepFiringAfterLongPlay) {
    GameObject* go = GameObject::Create("animal");
    auto* a = go->AddComponent<Animator>(Make());
    int steps = 0;
    a->AddEventHandler("Step", [&] { ++steps; });
    a->Play("walk");
    // 0.02 s at this speed is about 2e28 passes, so firing once per pass would never finish.
    a->SetFloat("walkspeed", 1e30f);  // a pass count far past what a float can count
    a->Advance(0.02f);
    // The limits ask for at least one event and at most four, without fixing the exact number.
    EXPECT_GE(steps, 1);
    EXPECT_LE(steps, 4);

    a->SetFloat("walkspeed", 1.f);
    // If time were kept as one float, adding 0.02 to 5e6 would give 5e6 again and the state would
    // stand still.
    a->Play("walk", 0, 5e6f);  // 5e6 passes in: a float's step there is 0.5, more than a frame's
    steps = 0;
    Step(*a, 2.9f);
    EXPECT_EQ(steps, 3);  // 0.5, 1.5 and 2.5
    const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The fraction must survive in the reported value too: a float near 5e6 could hold .5 or .0
    // but not .9, so the count read here has to be a smaller one.
    EXPECT_NEAR(t - std::floor(t), 0.9f, 0.01f);
}

TEST_F(AnimatorEvents, AdvancesInLateUpdateOnGameTime) {
    GameObject* go = GameObject::Create("animal");
    auto* a = go->AddComponent<Animator>(Make());
    a->Play("walk");
    // No Advance call here: 30 frames of 1/60 s make 0.5 s, half of walk's length.
    Frames(30);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    // At scale 0 frames still run but game time does not, so the animator must hold its place.
    Time::SetTimeScale(0.f);
    Frames(30);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
}
