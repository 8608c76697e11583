// The player bot against a small stand-in for the screen: a drag turns the view as the look
// control does (0.1 degree a pixel), a hold raises the weapon in 0.3 s and zooms, a release with
// the weapon up fires. One animal stands still somewhere around the hunter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "app/PlayerBot.h"
#include "platform/math/Random.h"

namespace {

using app::BotView;
using app::InputEvent;
using platform::Vector2;

struct Picture {
    float yaw = 0.f, pitch = 0.f;              // where the view looks, degrees
    float animalYaw = 0.f, animalPitch = 0.f;  // where the animal's body is
    float yawLimit = 1000.f;                   // how far the view turns either way
    bool second = false;                       // a second animal, standing ahead of the hunter
    float secondYaw = -10.f;
    float walkDegPerSecond = 0.f;  // the animal walks across the view this fast
    long hiddenFrom = -1;          // from this frame on the animal is out of sight
    bool held = false, pressedNow = false;
    float raise = 0.f;
    Vector2 pointer{0.f};
    long firstSeen = -1, firstPress = -1;
    struct Shot {
        float missPx;  // between the cross-hair and the head, at the zoom of the shot
        float raise;
        float bodyMissPx = 0.f;  // between the cross-hair and the body's middle
        long frame = 0;
    };
    std::vector<Shot> shots;
    int lowered = 0;         // releases before the weapon was up
    int loweredOffEdge = 0;  // releases with the weapon up in the bottom band (no shot)
    bool hint = false;       // the onboarding hint shows until the first press
    float maxStepPx = 0.f;   // the longest move of a held finger in one frame
    float pressSide = 0.f;   // which side of the animal the view was at the press
    bool passed = false;     // the view swung past the animal while held

    float scopeFov = 14.f;
    float Fov() const { return raise >= 1.f ? scopeFov : 40.f; }
    float PxPerDeg() const { return 960.f / Fov(); }
    Vector2 OnScreen(float yawDeg, float pitchDeg) const {
        return {270.f + (yawDeg - yaw) * PxPerDeg(), 480.f + (pitchDeg - pitch) * PxPerDeg()};
    }
    Vector2 HeadOf(float y, float p) const { return OnScreen(y + 0.6f, p + 0.4f); }
    // The head nearest the cross-hair.
    Vector2 Head() const {
        const Vector2 a = HeadOf(animalYaw, animalPitch), b = HeadOf(secondYaw, 0.f), c{270.f, 480.f};
        auto d = [&](Vector2 h) { return (h.x - c.x) * (h.x - c.x) + (h.y - c.y) * (h.y - c.y); };
        return second && d(b) < d(a) ? b : a;
    }
    // Half the way from the head to the body at the scope's zoom: a shot closer than this to the
    // head was aimed at the head.
    static constexpr float kHeadMiss = 0.5f * 0.72f * 960.f / 14.f;

    BotView View(long frame) {
        BotView v;
        v.inBattle = true;
        v.width = 540;
        v.height = 960;
        v.crosshair = {270.f, 480.f};
        v.raise = raise;
        v.fov = Fov();
        v.viewYaw = yaw;
        v.viewPitch = pitch;
        v.bullets = 8;
        v.hint = hint && firstPress < 0;
        auto add = [&](float y, float p) {
            const Vector2 body = OnScreen(y, p);
            if (body.x >= 0 && body.x <= 540 && body.y >= 0 && body.y <= 960) {
                v.animals.push_back({body, HeadOf(y, p), 0.8f * PxPerDeg(), false});
                if (firstSeen < 0) firstSeen = frame;
            } else if (body.x < 0 || body.x > 540) {
                (body.x < 0 ? v.arrowsLeft : v.arrowsRight) = 1;
            }
        };
        if (hiddenFrom < 0 || frame < hiddenFrom) add(animalYaw, animalPitch);
        if (second) add(secondYaw, 0.f);
        return v;
    }
    void Apply(const std::vector<InputEvent>& events, long frame) {
        pressedNow = false;
        for (const InputEvent& e : events) {
            const Vector2 at{e.x, e.y};
            switch (e.kind) {
                case InputEvent::Kind::Down:
                    held = pressedNow = true;
                    if (firstPress < 0) firstPress = frame;
                    pressSide = yaw < animalYaw ? -1.f : 1.f;
                    break;
                case InputEvent::Kind::Move:
                    if (held && !pressedNow) {  // the press itself is no drag
                        maxStepPx = std::max(maxStepPx, std::hypot(at.x - pointer.x, at.y - pointer.y));
                        yaw = std::clamp(yaw + 0.1f * (at.x - pointer.x), -yawLimit, yawLimit);
                        pitch += 0.1f * (at.y - pointer.y);
                        if ((yaw < animalYaw ? -1.f : 1.f) != pressSide) passed = true;
                    }
                    break;
                case InputEvent::Kind::Up: {
                    if (raise >= 1.f && at.y <= 0.06f * 960.f) {
                        ++loweredOffEdge;  // let go off the bottom edge: lowered, nothing fired
                    } else if (raise >= 1.f) {
                        const Vector2 d = Head() - Vector2(270.f, 480.f);
                        const Vector2 b = OnScreen(animalYaw, animalPitch) - Vector2(270.f, 480.f);
                        shots.push_back(
                            {std::sqrt(d.x * d.x + d.y * d.y), raise, std::hypot(b.x, b.y), frame});
                    } else {
                        ++lowered;
                    }
                    held = false;
                    raise = 0.f;
                    break;
                }
            }
            pointer = at;
        }
        if (held) raise = std::min(1.f, raise + 1.f / 18.f);
        animalYaw += walkDegPerSecond / 60.f;
    }
    // Plays `frames` frames; stops at the first shot when `untilShot`.
    void Play(app::PlayerBot& bot, long frames, bool untilShot = true) {
        for (long f = 0; f < frames && !(untilShot && !shots.empty()); ++f) Apply(bot.Decide(View(f), f), f);
    }
};

TEST(PlayerBot, ReactsInAHumanTimeAndShootsTheHeadWithASmallMissOnceTheScopeIsUp) {
    std::set<long> reactions;
    float largestMiss = 0.f;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Picture p;
        p.animalYaw = 5.f;  // a little aside and below
        p.animalPitch = -2.f;
        app::PlayerBot bot(seed);
        p.Play(bot, 600);
        ASSERT_EQ(p.shots.size(), 1u) << "one shot within ten seconds";
        const long reaction = p.firstPress - p.firstSeen;
        EXPECT_GE(reaction, 15) << "0.25 s at the quickest";
        EXPECT_LE(reaction, 28) << "0.45 s at the slowest";
        reactions.insert(reaction);
        EXPECT_EQ(p.shots[0].raise, 1.f) << "let go only with the weapon up";
        EXPECT_LE(p.shots[0].missPx, Picture::kHeadMiss) << "on the head, not the body";
        largestMiss = std::max(largestMiss, p.shots[0].missPx);
    }
    EXPECT_GE(reactions.size(), 3u) << "the delay is drawn, not fixed";
    EXPECT_GT(largestMiss, 1.f) << "a hand misses a little";
}

// The person profile: reads the hint first, reacts in about 300 ms, drags no faster than 700 px/s
// and past the mark before settling, and misses wider on the screen through more zoom.
TEST(PlayerBot, APersonReadsTheHintReactsInAbout300MsAndOvershootsWithASlowerFinger) {
    const auto person = app::PlayerBot::Person();
    float wideMiss = 0.f, zoomedMiss = 0.f;
    int overshoots = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        for (bool hint : {false, true}) {
            Picture p;
            p.animalYaw = 5.f;
            p.animalPitch = -2.f;
            p.hint = hint;
            app::PlayerBot bot(seed, person);
            p.Play(bot, 900);
            ASSERT_EQ(p.shots.size(), 1u) << "one shot within fifteen seconds";
            const long reaction = p.firstPress - p.firstSeen;
            if (hint) {
                EXPECT_GE(reaction, 180) << "three seconds on the hint first";
                continue;
            }
            EXPECT_GE(reaction, 15);
            EXPECT_LE(reaction, 22) << "0.25 to 0.35 s (and the frame it is seen in)";
            EXPECT_LE(p.maxStepPx, 700.f / 60.f + 0.01f) << "a finger's speed";
            EXPECT_LE(p.shots[0].missPx, Picture::kHeadMiss) << "still on the head";
            overshoots += p.passed;
        }
        // Through more zoom, a wider miss on the screen: the same slip of the eye in degrees.
        for (float fov : {28.f, 7.f}) {
            Picture q;
            q.animalYaw = 5.f;
            q.animalPitch = -2.f;
            q.scopeFov = fov;
            app::PlayerBot bot(seed, person);
            q.Play(bot, 900);
            ASSERT_EQ(q.shots.size(), 1u) << fov;
            (fov > 10.f ? wideMiss : zoomedMiss) += q.shots[0].missPx;
        }
    }
    EXPECT_GE(overshoots, 10) << "the first sweep passes the mark more often than not";
    EXPECT_GT(zoomedMiss, wideMiss * 2.f) << "the zoom widens a person's miss";
}

TEST(PlayerBot, LooksAroundTowardsTheArrowsWithoutWastingABullet) {
    for (float side : {-1.f, 1.f}) {
        SCOPED_TRACE(side);
        Picture p;
        p.animalYaw = 60.f * side;  // well off the screen
        app::PlayerBot bot(3);
        p.Play(bot, 1200);
        ASSERT_EQ(p.shots.size(), 1u) << "found and shot";
        EXPECT_GT(p.lowered, 0) << "swipes let go before the weapon is up";
        EXPECT_GT(p.yaw * side, 40.f) << "turned towards it";
        EXPECT_LE(p.shots[0].missPx, Picture::kHeadMiss);
    }
}

TEST(PlayerBot, ItsChoicesComeFromItsOwnSeedAndLeaveTheGamesGeneratorAlone) {
    auto events = [](uint32_t seed) {
        Picture p;
        p.animalYaw = 30.f;
        app::PlayerBot bot(seed);
        std::vector<InputEvent> all;
        for (long f = 0; f < 400; ++f) {
            auto e = bot.Decide(p.View(f), f);
            p.Apply(e, f);
            all.insert(all.end(), e.begin(), e.end());
        }
        return all;
    };
    platform::Random::Seed(11);
    const int expected = platform::Random::Range(0, 1 << 30);
    platform::Random::Seed(11);
    const auto a = events(5);
    EXPECT_EQ(platform::Random::Range(0, 1 << 30), expected);
    EXPECT_EQ(events(5), a);
    EXPECT_NE(events(6), a);
}

// An animal in sight but beyond the view's turn is given up for another one, not held on for ever.
TEST(PlayerBot, AnAnimalBeyondTheTurnIsLeftForOneWithinReach) {
    Picture p;
    p.yawLimit = 45.f;
    p.yaw = 45.f;
    p.animalYaw = 53.f;  // on the screen's right, past where the cross-hair can go
    p.second = true;
    p.secondYaw = 36.f;
    app::PlayerBot bot(2);
    p.Play(bot, 15 * 60);
    ASSERT_EQ(p.shots.size(), 1u);
    const Vector2 h = p.HeadOf(p.secondYaw, 0.f);
    EXPECT_LE(std::hypot(h.x - 270.f, h.y - 480.f), Picture::kHeadMiss) << "the reachable one's head";
}

// A person's eye follows a walking animal and the finger goes with it: the shot comes sooner and
// lands on the animal, where chasing where it was lags behind until the eye settles for less.
TEST(PlayerBot, APersonFollowsAWalkingAnimalWithTheFinger) {
    long following = 0, chasing = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        for (float pursuit : {app::PlayerBot::Person().pursuit, 0.f}) {
            Picture p;
            p.animalYaw = 3.f;
            p.walkDegPerSecond = 2.5f;  // a deer walking past at 20 m
            auto person = app::PlayerBot::Person();
            person.pursuit = pursuit;
            app::PlayerBot bot(seed, person);
            p.Play(bot, 12 * 60);
            ASSERT_EQ(p.shots.size(), 1u) << pursuit;
            const float bodyPx = 0.8f * 960.f / p.scopeFov;
            if (pursuit > 0.f) EXPECT_LE(p.shots[0].bodyMissPx, bodyPx) << "on the animal";
            (pursuit > 0.f ? following : chasing) += p.shots[0].frame - p.firstPress;
        }
    }
    EXPECT_LT(following * 3, chasing * 2) << "following, the shot comes a third sooner or more";
}

// Scope up and the animal gone (behind a hill, out of the lens): a person lowers the weapon the
// way the hint shows, off the bottom edge, and spends nothing; then finds it again.
TEST(PlayerBot, WithNothingInTheScopeAPersonLowersOffTheBottomEdgeWithoutAShot) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        Picture p;
        p.animalYaw = 4.f;
        p.hiddenFrom = 45;  // gone as the scope comes up
        app::PlayerBot bot(seed, app::PlayerBot::Person());
        p.Play(bot, 3 * 60);
        EXPECT_TRUE(p.shots.empty()) << "no bullet spent on the grass";
        EXPECT_EQ(p.loweredOffEdge, 1) << "lowered off the bottom edge within three seconds";
    }
}

// A view left pointing at the grass under the stand (after a drag off the bottom): the look
// around brings it back up to where the animals walk.
TEST(PlayerBot, ALookAroundBringsAViewAtTheGrassBackToTheSkyline) {
    Picture p;
    p.pitch = -30.f;
    p.animalYaw = 15.f;
    app::PlayerBot bot(4, app::PlayerBot::Person());
    p.Play(bot, 20 * 60);
    ASSERT_EQ(p.shots.size(), 1u) << "found and shot";
    EXPECT_LE(p.shots[0].missPx, Picture::kHeadMiss);
}

}  // namespace
