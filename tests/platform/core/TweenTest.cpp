/*
 * Compares the easing curves with closed formulas, then runs tweens through engine frames and
 * checks the values they produce. Each tween reads through a getter and writes through a setter
 * that capture a local by reference, so a test can inspect the plain variable after Frames.
 * Durations are in seconds and 60 default frames make one second, which is where the frame counts
 * come from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {
constexpr float PI = 3.14159265358979f;
struct EaseCase {
    Ease ease;
    float (*formula)(float);
};
// Dips below zero before it rises: at 0.5 it is 0.25 * (1.35079 - 1.70158), about -0.088.
float BackIn(float t) { return t * t * (2.70158f * t - 1.70158f); }
// BackIn turned round, 1 - BackIn(1 - t), so it passes 1 and comes back.
float BackOut(float t) {
    float u = t - 1;
    return u * u * (2.70158f * u + 1.70158f) + 1;
}
// The halves meet at 0.5: there both formulas reduce to 0.5, whatever s is.
float BackInOut(float t) {
    const float s = 1.70158f * 1.525f;
    if (t < 0.5f) return std::pow(2 * t, 2) * ((s + 1) * 2 * t - s) / 2;
    return (std::pow(2 * t - 2, 2) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
}
}  // namespace

class TweenTest : public EngineTest {};

TEST_F(TweenTest, EasesMatchTheirFormulas) {
    const EaseCase cases[] = {
        {Ease::Linear, [](float t) { return t; }},
        {Ease::InSine, [](float t) { return 1 - std::cos(t * PI / 2); }},
        {Ease::OutSine, [](float t) { return std::sin(t * PI / 2); }},
        {Ease::InOutSine, [](float t) { return -(std::cos(PI * t) - 1) / 2; }},
        {Ease::InQuad, [](float t) { return t * t; }},
        {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }},
        {Ease::InCubic, [](float t) { return t * t * t; }},
        {Ease::OutCubic, [](float t) { return 1 - std::pow(1 - t, 3.0f); }},
        {Ease::InOutCubic,
         [](float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }},
        {Ease::InQuart, [](float t) { return t * t * t * t; }},
        {Ease::OutQuart, [](float t) { return 1 - std::pow(1 - t, 4.0f); }},
        {Ease::InOutQuart,
         [](float t) { return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2; }},
        {Ease::InExpo, [](float t) { return std::pow(2.0f, 10 * t - 10); }},
        {Ease::OutExpo, [](float t) { return 1 - std::pow(2.0f, -10 * t); }},
        {Ease::InOutExpo,
         [](float t) {
             return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
         }},
        {Ease::InBack, BackIn},
        {Ease::OutBack, BackOut},
        {Ease::InOutBack, BackInOut},
    };
    for (auto& c : cases)
        for (float t = 0.05f; t < 1.0f; t += 0.05f)
            EXPECT_NEAR(Evaluate(c.ease, t), c.formula(t), 2e-5f)
                << "ease " << static_cast<int>(c.ease) << " t " << t;
    // The ends are checked apart and exactly, because some formulas miss them: InExpo's gives
    // 2^-10 at 0, about 0.001, where Evaluate must return 0.
    for (auto& c : cases) {
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    }
    // By the formula, u is -0.3 and the result about 1.08.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

TEST_F(TweenTest, DefaultOutQuadWithDelayAndCallbacks) {
    float v = 0;
    int updates = 0, completes = 0;
    auto t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
    t->SetDelay(0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    EXPECT_EQ(t->ease(), Ease::OutQuad);
    Frames(30);  // the delay
    // The tolerance leaves room for one frame of movement: OutQuad after 1/60 s has covered about
    // 0.33 of the 10.
    EXPECT_NEAR(v, 0.0f, 0.4f);
    Frames(30);  // half the duration
    // Expected is 0.75 * 10 = 7.5; a frame moves the value by about 0.17 here, so two frames of
    // drift still pass.
    EXPECT_NEAR(v, 10.0f * Evaluate(Ease::OutQuad, 0.5f), 0.35f);
    Frames(40);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_GE(updates, 30);
    // A tween is dropped on completion unless SetAutoKill(false) was called.
    EXPECT_FALSE(t->isActive());
}

TEST_F(TweenTest, RealtimeRunsAtScaleZeroGameTimeDoesNot) {
    Time::SetTimeScale(0.0f);
    Vector3 a{0, 0, 0}, b{0, 0, 0};
    Tweens::To([&] { return a; }, [&](Vector3 x) { a = x; }, Vector3{1, 2, 3}, 0.5f)
        .get()
        ->SetEase(Ease::Linear);
    Tweens::To([&] { return b; }, [&](Vector3 x) { b = x; }, Vector3{1, 2, 3}, 0.5f)->SetUpdate(true);
    // 40 frames are about 0.67 s, longer than the 0.5 s duration, so b must be exactly at its end
    // while a has not moved.
    Frames(40);
    EXPECT_EQ(a, (Vector3{0, 0, 0}));
    EXPECT_EQ(b, (Vector3{1, 2, 3}));
}

TEST_F(TweenTest, KillByTargetRestartAndKeepAfterComplete) {
    int counter = 0;
    Color c{0, 0, 0, 0};
    // Only the address matters, as the identity that Kill looks for.
    int key = 0;
    auto ti = Tweens::To([&] { return counter; }, [&](int x) { counter = x; }, 100, 0.5f);
    ti->SetTarget(&key).SetEase(Ease::Linear).SetAutoKill(false);
    auto tc = Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 1, 1, 1}, 0.5f);
    tc->SetTarget(&c);
    Frames(40);
    EXPECT_EQ(counter, 100);
    EXPECT_TRUE(ti->isActive());  // kept
    // counter is 100 here, so the replay must use the start value remembered from the first run;
    // reading the getter again would leave nothing to animate.
    ti->Restart();
    Frames(15);
    // 15 frames are 0.25 s, half of a linear run, so about 50; the wide limits allow for frame
    // rounding.
    EXPECT_GT(counter, 30);
    EXPECT_LT(counter, 70);
    // With true the tween jumps to its end before it is dropped, hence 100. The colour tween had
    // already gone when it completed, so one is counted.
    EXPECT_EQ(Tweens::Kill(&key, true), 1);
    EXPECT_EQ(counter, 100);
    EXPECT_EQ(c, (Color{1, 1, 1, 1}));
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, LinkedTweensDieWithTheirObject) {
    GameObject* go = GameObject::Create("panel");
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)->SetLink(go);
    Frames(5);
    float seen = v;
    // Deactivating the linked object is enough to end the tween; it is not destroyed. The value
    // stays where it was, without jumping to the end.
    go->SetActive(false);
    Frames(5);
    EXPECT_EQ(v, seen);
    EXPECT_EQ(Tweens::Count(), 0u);
}
