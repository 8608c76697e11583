// How far the ground wander rule lets an animal stray from its distance band, on a flat plane
// without navigation: the walker goes straight to each target and stops 2 units short of it (the
// agent's stopping distance), takes its direction of travel as its new heading and turns round
// when its last target lay outside the view sector, as the ground animal does.
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "animals/MyTools.h"
#include "animals/ViewWindow.h"

using game::MyTools;
using game::ViewWindow;
using game::ViewWindowInput;
using glm::vec3;

namespace {

// The spawner's values: band dir +- 5, turn limit 30 degrees, steps of 5 to 15, sector +- 40.
constexpr float kLongestStep = 15.f;
// The rule's own worst case for the bands of levels with dir 20 and more, in units (2.5 steps).
// An animal at the middle of its band takes no turn (fraction 0) and walks a whole step straight
// out; from then on each step turns it by at most 30 degrees, and its bearing from the player
// follows it round, so it heads outward for two or three more steps before it turns back. A turn
// round at the sector's edge can send it straight out again.
constexpr float kBandBound = 2.5f * kLongestStep;

struct Walker {
    float dir;  // the level's distance: band [dir - 5, dir + 5]
    vec3 p;
    float yaw;
    bool hitRange = false;

    float Outside() const {
        const float r = glm::length(p);
        return std::max({0.f, dir - 5.f - r, r - (dir + 5.f)});
    }
    template <class Step>
    void Move(Step step) {
        if (hitRange) yaw += 180.f;
        ViewWindowInput in;
        in.minLength = dir - 5.f;
        in.maxLength = dir + 5.f;
        in.PlayerYRotation = 0.f;
        in.angleMovein = 40.f;
        in.angleRange = 30.f;
        in.position = p;
        in.yaw = yaw;
        const auto r = ViewWindow::Compute(in, ViewWindow::Member::Ground, step, [](float m) { return m; });
        hitRange = r.hitRange;
        const vec3 d = vec3(r.target.x, 0.f, r.target.y) - p;
        const float len = glm::length(d);
        if (len < 1e-4f) return;
        yaw = std::atan2(d.x, d.z) * 180.f / MyTools::PI;
        p += d / len * std::max(0.f, len - 2.f);
    }
};

vec3 AtBearing(float bearing, float distance) {
    const float r = bearing / 180.f * MyTools::PI;
    return {std::sin(r) * distance, 0.f, std::cos(r) * distance};
}

}  // namespace

// The worst start: the middle of the band, heading straight out, every step the longest. The
// animal ends about two steps outside its band, so a tolerance of one step cannot hold for this
// rule; it stays within the bound and comes back.
TEST(WanderBand, HeadingStraightOutOvershootsByTwoStepsThenReturns) {
    for (float dir : {20.f, 26.5f, 52.f, 57.f}) {
        Walker w{dir, AtBearing(0.f, dir), 0.f};
        float worst = 0.f;
        int worstStep = 0, backInside = -1;
        for (int step = 1; step <= 20; ++step) {
            w.Move([] { return kLongestStep; });
            if (w.Outside() > worst) {
                worst = w.Outside();
                worstStep = step;
            }
            if (worstStep > 0 && w.Outside() == 0.f && backInside < 0) backInside = step;
        }
        // Two whole steps, less the 2 units the walker stops short of each target.
        EXPECT_GT(worst, 2.f * kLongestStep - 2.f) << dir;
        EXPECT_LE(worst, kBandBound) << dir;
        EXPECT_GE(worstStep, 4) << dir;
        EXPECT_GT(backInside, 0) << dir;
        EXPECT_LE(backInside, 20) << dir;
    }
}

// Walkers from the spawner's arc (dir +- 8, +- 40 degrees, any yaw) with random step lengths stay
// within the bound. Their turning circle (some 58 units across at 30 degrees per 15-unit step) is
// far wider than the 10-unit band, so a walker may swing outside for a couple of dozen steps, on
// either side, but it always comes back.
TEST(WanderBand, RandomWalkersStayWithinTheBoundAndComeBack) {
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (float dir : {20.f, 26.5f, 52.f, 57.f}) {
        float worst = 0.f;
        int longestOut = 0;
        for (int n = 0; n < 1000; ++n) {
            Walker w{dir, AtBearing(uniform(-40.f, 40.f), uniform(dir - 8.f, dir + 8.f)),
                     uniform(0.f, 360.f)};
            int out = 0;
            for (int step = 0; step < 40; ++step) {
                w.Move([&] { return uniform(5.f, kLongestStep); });
                worst = std::max(worst, w.Outside());
                out = w.Outside() > 0.f ? out + 1 : 0;
                longestOut = std::max(longestOut, out);
            }
        }
        EXPECT_LE(worst, kBandBound) << dir;
        EXPECT_LE(longestOut, 30) << dir;
    }
}
