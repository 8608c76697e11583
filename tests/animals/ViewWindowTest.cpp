#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "animals/MyTools.h"
#include "animals/ViewWindow.h"

using game::MyTools;
using game::ViewWindow;
using game::ViewWindowInput;
using glm::vec2;
using glm::vec3;

namespace {

// Bearing 0 points along +z and 90 along +x, so the sine gives x: AtBearing(90, 20) is about (20,
// 0, 0).
vec3 AtBearing(float bearing, float distance) {
    const float r = bearing / 180.f * MyTools::PI;
    return {std::sin(r) * distance, 0.f, std::cos(r) * distance};
}

// The band from 10 to 30 has its middle at 20, the distance used where the band should not matter.
// The sector's edges lie at facing minus and plus halfWidth.
ViewWindowInput Input(float facing, float halfWidth, vec3 animal, float yaw) {
    ViewWindowInput in;
    in.centre = {0, 0, 0};
    in.minLength = 10;
    in.maxLength = 30;
    in.PlayerYRotation = facing;
    in.angleMovein = halfWidth;
    in.angleRange = 30;
    in.position = animal;
    in.yaw = yaw;
    in.name = "deer";
    return in;
}

// Keep the heading (fraction 0) so the unclipped target is animal + heading * step.
game::ViewWindowResult Straight(const ViewWindowInput& in, float step,
                                ViewWindow::Member member = ViewWindow::Member::Ground) {
    return ViewWindow::Compute(
        in, member, [step] { return step; }, [](float) { return 0.f; });
}

float BearingOf(vec2 p) { return MyTools::ClampAngle(MyTools::Bearing(p)); }

}  // namespace

TEST(ViewWindowTest, MoveLeavingTheSectorStopsAtItsEdge) {
    struct Case {
        float facing, half, animalBearing, yaw, edge;
    };
    // In the first case the animal at (11.47, 16.38) would reach (21.47, 16.38), bearing 52.7, so
    // the move is cut at bearing 40, near x = 13.75. The others cover the left edge, edges at or
    // past the 0/360 seam, such as 350 + 40 = 30, and a sector facing backwards.
    for (Case c : {Case{0, 40, 35, 90, 40}, Case{0, 40, 325, 270, 320}, Case{350, 40, 25, 90, 30},
                   Case{40, 40, 5, 270, 0}, Case{180, 60, 230, 320, 240}}) {
        const auto r = Straight(Input(c.facing, c.half, AtBearing(c.animalBearing, 20), c.yaw), 10);
        EXPECT_TRUE(r.inrange) << c.animalBearing;
        EXPECT_TRUE(r.hitRange) << c.animalBearing;
        EXPECT_TRUE(r.error.empty()) << r.error;
        // A point on edge 0 may come out as 359.995 through rounding; taking 360 off gives -0.005,
        // which can be compared with 0.
        EXPECT_NEAR(BearingOf(r.target) + (c.edge == 0 && BearingOf(r.target) > 180 ? -360 : 0), c.edge, 0.01)
            << c.animalBearing;
        // The clipped point lies on the move, within the step.
        const vec3 a = AtBearing(c.animalBearing, 20);
        EXPECT_LE(glm::distance(vec2(a.x, a.z), r.target), 10.001f);
    }
}

TEST(ViewWindowTest, TargetOfAnAnimalOutsideIsMirroredBackAcrossTheNearerEdge) {
    const vec3 a = AtBearing(60, 20);
    const auto r = Straight(Input(0, 40, a, 90), 10);
    EXPECT_FALSE(r.inrange);
    EXPECT_TRUE(r.hitRange);
    const vec2 w = vec2(a.x, a.z) + vec2(10, 0);
    // Reflecting across the edge at 40 maps bearing b to 2 * 40 - b: the raw target (27.32, 10)
    // has bearing 69.9 and lands at 10.1. Only the angle changes, so the distance from the centre
    // stays.
    EXPECT_NEAR(BearingOf(r.target), 80.f - BearingOf(w), 0.01);
    EXPECT_NEAR(glm::length(r.target), glm::length(w), 1e-3);

    // On the left side it mirrors across the left edge.
    const vec3 b = AtBearing(290, 20);
    const auto l = Straight(Input(0, 40, b, 270), 10);
    const vec2 wl = vec2(b.x, b.z) + vec2(-10, 0);
    EXPECT_NEAR(BearingOf(l.target), 2 * 320.f - BearingOf(wl), 0.01);
}

TEST(ViewWindowTest, SectorAcrossBearingZeroAndTargetsInside) {
    // Facing 10, half width 40: the sector runs from 330 to 50 and 355 is inside.
    const vec3 a = AtBearing(355, 20);
    const auto r = Straight(Input(10, 40, a, 0), 2);
    EXPECT_TRUE(r.inrange);
    EXPECT_FALSE(r.hitRange);
    EXPECT_NEAR(r.target.x, a.x, 1e-4);
    EXPECT_NEAR(r.target.y, a.z + 2, 1e-4);
    // Just outside that sector.
    const auto out = Straight(Input(10, 40, AtBearing(320, 20), 0), 0.01f);
    EXPECT_FALSE(out.inrange);
}

TEST(ViewWindowTest, BandPositionDecidesDirectionAndFraction) {
    struct Case {
        float distance, m;
    };
    // The fraction is the distance from the middle, 20, over the half width of 10, capped at 1: 15
    // gives 5 / 10 = 0.5, while 50 and 2 both give 1.
    for (Case c : {Case{20, 0}, Case{25, 0.5f}, Case{15, 0.5f}, Case{30, 1}, Case{50, 1}, Case{2, 1}}) {
        float seen = -1;
        float stepAsked = 0;
        ViewWindow::Compute(
            Input(0, 40, AtBearing(0, c.distance), 0), ViewWindow::Member::Ground,
            [&] {
                stepAsked = seen < 0 ? 1 : 2;  // the step is asked before the fraction
                return 1.f;
            },
            [&](float m) {
                seen = m;
                return 1.f;
            });
        EXPECT_NEAR(seen, c.m, 1e-5) << c.distance;
        EXPECT_EQ(stepAsked, 1);
    }
    const auto far = ViewWindow::Compute(
        Input(0, 40, AtBearing(0, 40), 0), ViewWindow::Member::Ground, [] { return 5.f; },
        [](float) { return 1.f; });
    // Far out in the band, heading straight away: the turn towards the centre is limited to 30 degrees.
    EXPECT_NEAR(far.target.x, 2.5f, 1e-4);
    EXPECT_NEAR(far.target.y, 40.f + 5.f * std::cos(30.f / 180.f * MyTools::PI), 1e-4);
}

TEST(ViewWindowTest, NoEdgeToStopAtKeepsTargetAndSaysWhy) {
    // A move starting at the centre crosses neither edge ray (both are open there).
    const auto g = Straight(Input(0, 40, {0, 0, 0}, 90), 10);
    EXPECT_TRUE(g.inrange);
    EXPECT_TRUE(g.hitRange);
    EXPECT_NEAR(g.target.x, 10.f, 1e-4);
    EXPECT_NEAR(g.target.y, 0.f, 1e-4);
    EXPECT_EQ(g.error.rfind("hit join not join deer 0 0 y = 0   (0 , 10)", 0), 0u) << g.error;
    EXPECT_NE(g.error.find("  anyway: "), std::string::npos);

    const auto b = Straight(Input(0, 40, {0, 0, 0}, 90), 10, ViewWindow::Member::Bird);
    EXPECT_EQ(b.error.rfind("enemy:(0.0, 0.0)             target:(10.0, ", 0), 0u) << b.error;
    EXPECT_NE(b.error.find("\nTrue       a:320.000000     b:40.000000    c:90.000000       d:0.000000\n"
                           "hit join not join 0 0 "),
              std::string::npos)
        << b.error;
    EXPECT_NE(b.error.find("  anyway1: "), std::string::npos);
    EXPECT_NE(b.error.find("  anyway2: "), std::string::npos);
}

#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

TEST(ViewWindowMembers, GroundDropsOntoColliderOrReportsTheMiss) {
    using namespace platform;
    Engine::Instance().Reset();
    Random::Seed(7);
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height expected of each
    // target below.
    ground->AddComponent<BoxCollider>(Vector3(100, 1, 100), Vector3(0, -0.5f, 0));
    ViewWindowInput in = Input(0, 40, AtBearing(0, 20), 0);
    for (int i = 0; i < 20; ++i) {
        game::ViewWindowResult r;
        const Vector3 t = ViewWindow::GroundTarget(in, 5, 15, false, nullptr, &r);
        EXPECT_NEAR(t.y, 0.f, 1e-3);
        EXPECT_NEAR(t.x, r.target.x, 1e-4);
        const float step = glm::distance(vec2(in.position.x, in.position.z), r.target);
        // Only an unclipped target keeps the drawn step; one cut or mirrored at an edge may lie at
        // another distance.
        if (!r.hitRange) {
            EXPECT_GE(step, 5.f - 1e-3);
            EXPECT_LE(step, 15.f + 1e-3);
        }
    }
    // A long step starts at twice the short end.
    for (int i = 0; i < 20; ++i) {
        const auto r = ViewWindow::Ground(in, 5, 15, true);
        if (!r.hitRange) {
            EXPECT_GE(glm::distance(vec2(in.position.x, in.position.z), r.target), 10.f - 1e-3);
        }
    }
    // Over nothing: the far-away marker and the log line.
    in.position = {500, 0, 500};
    // The box ends at 50 on both axes, so no target this close to (500, 500) can land on it. The
    // centre moves along to keep the animal about 28 away, inside the band.
    in.centre = {480, 0, 480};
    LogCapture cap;
    EXPECT_EQ(ViewWindow::GroundTarget(in, 5, 15, false, nullptr), Vector3(2000, 2000, 2000));
    EXPECT_TRUE(cap.Contains("在场景中跑出去了"));
    // The engine is shared by the whole test program, so the box must not stay behind for later
    // tests.
    Engine::Instance().Reset();
}

TEST(ViewWindowMembers, BirdKeepsItsHeightAndJittersTheFraction) {
    using namespace platform;
    Random::Seed(3);
    const ViewWindowInput in = Input(0, 40, AtBearing(0, 20), 0);  // middle of the band: m = 0
    for (int i = 0; i < 30; ++i) {
        game::ViewWindowResult r;
        const Vector3 t = ViewWindow::Bird(in, 4, 8, 12.5f, &r);
        EXPECT_EQ(t.y, 12.5f);
        EXPECT_EQ(t.x, r.target.x);
        EXPECT_EQ(t.z, r.target.y);
    }
}

// Wherever a ground animal stands — far aside, behind the player, across the wrap at 0/360 — its
// next wander target lies inside the sector around the player's facing (the view's turn of ±45°
// covers it), at any heading: the player can always turn to it.
TEST(ViewWindowMembers, GroundTargetsStayInsideTheSectorFromAnywhere) {
    using namespace platform;
    Engine::Instance().Reset();
    Random::Seed(11);
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<BoxCollider>(Vector3(400, 1, 400), Vector3(0, -0.5f, 0));
    for (float facing : {0.f, 90.f, 350.f})
        for (float off : {0.f, 35.f, 60.f, 100.f, 150.f, 180.f, -120.f, -70.f})
            for (float yaw : {0.f, 90.f, 200.f}) {
                const ViewWindowInput in = Input(facing, 40, AtBearing(facing + off, 25), yaw);
                for (int i = 0; i < 5; ++i) {
                    const Vector3 t = ViewWindow::GroundTarget(in, 5, 15, false, nullptr);
                    float rel = MyTools::Wrap(BearingOf({t.x, t.z}) - facing);
                    if (rel > 180.f) rel -= 360.f;
                    EXPECT_LE(std::fabs(rel), 40.f + 1e-2f)
                        << "facing " << facing << ", animal at " << off << ", heading " << yaw;
                }
            }
    // A target already inside is left as the sector procedure made it.
    const ViewWindowInput in = Input(0, 40, AtBearing(10, 20), 0);
    EXPECT_EQ(ViewWindow::KeepInSector(in, {3.f, 20.f}), vec2(3.f, 20.f));
    Engine::Instance().Reset();
}
