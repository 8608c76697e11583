/*
 * Checks the geometry helpers behind animal movement: angles and bearings, lines written as text,
 * their meeting points, distances and mirror images, a small matrix, and the point paths that
 * animals follow. Most tests are tables of worked cases run through one loop, with the case's
 * input printed on failure. Lines are built from text, so the intersection and distance tables
 * rely on the parser tested before them. Path functions write into an array owned by the caller
 * and return how many points belong to the path; that count, not the array's size, marks the end.
 * The plotter keeps its lines in shared state, so its test clears them before and after.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animals/Line.h"
#include "animals/Matrix2x2.h"
#include "animals/MyTools.h"

using game::Dir;
using game::Line;
using game::LineJoinState;
using game::Matrix2x2;
using game::MyTools;
using glm::vec2;

namespace {
const float inf = Line::inf;
}

TEST(MyToolsAngles, ClampAngleAndWrap) {
    // ClampAngle brings an angle fully into 0 up to but not including 360, while Wrap adds or
    // takes away one turn at most: 725 becomes 5 by the first and 365 by the second, and -390
    // becomes 330 and -30.
    struct Case {
        float in, clamp, wrap;
    };
    for (Case c : {Case{-30.f, 330.f, 330.f}, Case{360.f, 0.f, 0.f}, Case{725.f, 5.f, 365.f},
                   Case{-390.f, 330.f, -30.f}, Case{0.f, 0.f, 0.f}, Case{359.5f, 359.5f, 359.5f}}) {
        EXPECT_FLOAT_EQ(MyTools::ClampAngle(c.in), c.clamp) << c.in;
        EXPECT_FLOAT_EQ(MyTools::Wrap(c.in), c.wrap) << c.in;
    }
    // A tiny negative angle must not come back as 360.
    EXPECT_LT(MyTools::ClampAngle(-1e-9f), 360.f);
}

TEST(MyToolsAngles, AngleDownAndBearing) {
    // down is true when b is reached from a by turning clockwise through at most 180 degrees. From
    // 300, 60 is 120 away and counts, while 121 is 181 away and does not; from 10, 5 is 355 away.
    struct Case {
        float a, b;
        bool down;
    };
    for (Case c : {Case{10, 100, true}, Case{10, 190, true}, Case{10, 191, false}, Case{10, 5, false},
                   Case{300, 350, true}, Case{300, 60, true}, Case{300, 121, false}, Case{300, 200, false}}) {
        EXPECT_EQ(MyTools::AngleDown(c.a, c.b), c.down) << c.a << " " << c.b;
    }
    // Bearings start at +y and grow clockwise, hence 90 for +x, in the range -180 to 180.
    EXPECT_FLOAT_EQ(MyTools::Bearing({0, 1}), 0.f);
    EXPECT_FLOAT_EQ(MyTools::Bearing({1, 0}), 90.f);
    EXPECT_FLOAT_EQ(MyTools::Bearing({-1, 0}), -90.f);
    // Straight back may come out as 180 or -180, depending on the sign of a zero, so only the size
    // is compared.
    EXPECT_FLOAT_EQ(std::fabs(MyTools::Bearing({0, -1})), 180.f);
}

TEST(MyToolsAngles, GetMaxLimitsToWindow) {
    const vec2 centre(0, 0);
    // Makes a point 10 units from the centre at a given bearing; sine goes to x and cosine to y
    // because 0 points along +y.
    auto at = [](float bearing) {
        const float r = bearing / 180.f * MyTools::PI;
        return vec2(std::sin(r), std::cos(r)) * 10.f;
    };
    // range is the reach to each side of anglenow, so 40 with 30 allows 10 to 70. A bearing
    // outside goes to the edge on its own side: 140 lies clockwise and gives 70, 300 lies the
    // other way and gives 10. Seen from 10, 200 is 190 degrees clockwise, so it counts as the
    // other side and gives 10 - 30, that is 340. With inverse the bearing is first turned by 180:
    // 230 becomes 50, which is inside.
    struct Case {
        float enemyBearing, anglenow, range;
        bool inverse;
        float expected;
    };
    for (Case c :
         {Case{50, 40, 30, false, 50},    // inside: unchanged
          Case{140, 40, 30, false, 70},   // 100 degrees clockwise: the clockwise edge
          Case{300, 40, 30, false, 10},   // counter-clockwise side: the other edge
          Case{355, 10, 30, false, 355},  // window crossing 0 keeps 355
          Case{60, 10, 30, false, 40}, Case{230, 40, 30, true, 50},  // inverse looks through the centre
          Case{200, 10, 30, false, 340}}) {
        EXPECT_NEAR(MyTools::GetMax(at(c.enemyBearing), centre, c.anglenow, c.range, c.inverse), c.expected,
                    1e-3)
            << c.enemyBearing << " " << c.anglenow;
    }
}

TEST(MyToolsAngles, GetWanderPositionTurnsByFraction) {
    const vec2 centre(0, 0);
    const vec2 animal(0, 20);  // due north of the centre; bearing to it is 0
    const vec2 heading(1, 0);  // heading 90
    // Fraction 0 keeps the heading.
    vec2 p = MyTools::GetWanderPosition(Dir::get_close, 120, 5.f, 0.f, centre, animal, heading);
    // Heading 90 points along +x, so a step of 5 changes x alone.
    EXPECT_NEAR(p.x, 5.f, 1e-4);
    EXPECT_NEAR(p.y, 20.f, 1e-4);
    // Fraction 1 with the goal (bearing 180, towards the centre) inside the 120-degree window heads at it.
    p = MyTools::GetWanderPosition(Dir::get_close, 120, 5.f, 1.f, centre, animal, heading);
    // The goal is 90 degrees from the heading, within the 120 allowed, so the whole turn is made
    // and the step leads from y = 20 to 15.
    EXPECT_NEAR(p.x, 0.f, 1e-4);
    EXPECT_NEAR(p.y, 15.f, 1e-4);
    // Running away with fraction 1: heads straight out (bearing 0).
    p = MyTools::GetWanderPosition(Dir::run_away, 120, 5.f, 1.f, centre, animal, heading);
    EXPECT_NEAR(p.x, 0.f, 1e-4);
    EXPECT_NEAR(p.y, 25.f, 1e-4);
    // A 30-degree window limits the turn: heading 90, goal 180 -> 120.
    p = MyTools::GetWanderPosition(Dir::get_close, 30, 10.f, 1.f, centre, animal, heading);
    // The full turn would be 90 degrees; the window cuts it to 30, giving 90 + 30 = 120. The
    // bearing is taken from the animal, not from the centre.
    EXPECT_NEAR(MyTools::ClampAngle(MyTools::Bearing(p - animal)), 120.f, 1e-3);
    // Across 0: heading 350, goal 10 (away), half way -> 0.
    const float r = 350.f / 180.f * MyTools::PI;
    // From 350 to 10 is a turn of 20 through north; half of it is 10, which ends at 0. Averaging
    // the raw numbers would give 180, the opposite way.
    p = MyTools::GetWanderPosition(
        Dir::run_away, 30, 10.f, 0.5f, centre,
        vec2(std::sin(10.f / 180.f * MyTools::PI), std::cos(10.f / 180.f * MyTools::PI)) * 20.f,
        vec2(std::sin(r), std::cos(r)));
    // The half degree added before clamping and taken off after it keeps a result just below
    // north, such as 359.99, from reading as 360 away: it becomes -0.01.
    EXPECT_NEAR(MyTools::ClampAngle(MyTools::Bearing(p - vec2(std::sin(10.f / 180.f * MyTools::PI),
                                                              std::cos(10.f / 180.f * MyTools::PI)) *
                                                             20.f) +
                                    0.5f) -
                    0.5f,
                0.f, 1e-2);
}

TEST(LineText, ParsesEveryForm) {
    // lo and hi limit x on a sloped line and y on a vertical one. A vertical line has an infinite
    // k and keeps its x in b. A star stands for infinity: both ends infinite make a straight line,
    // one makes a ray and none a segment, so straight and ray are never both set.
    struct Case {
        const char* text;
        bool straight, ray, vertical;
        float k, b, lo, hi;
        bool loClosed, hiClosed;
    };
    const Case cases[] = {
        {"y = 3", true, false, false, 0, 3, -inf, inf, false, false},
        {"x=-2.5", true, false, true, inf, -2.5f, -inf, inf, false, false},
        {"y=2x+1", true, false, false, 2, 1, -inf, inf, false, false},
        {"y=-2x+-3.5(1,4)", false, false, false, -2, -3.5f, 1, 4, false, false},
        {"y=1x+0[1,4]", false, false, false, 1, 0, 1, 4, true, true},
        {"y=1x+0(-*,4]", false, true, false, 1, 0, -inf, 4, false, true},
        {"y=1x+0(-2,4]", false, false, false, 1, 0, -2, 4, false, true},
        {"y=1x+0[1,*)", false, true, false, 1, 0, 1, inf, true, false},
        {"y=1x+0(1,*)", false, true, false, 1, 0, 1, inf, false, false},
        {"y=1x+0(-*,*)", true, false, false, 1, 0, -inf, inf, false, false},
        {"y=7(-*,2)", false, true, false, 0, 7, -inf, 2, false, false},
        {"x=3(0,*)", false, true, true, inf, 3, 0, inf, false, false},
        {"x = 3 [ -1 , 2 ]", false, false, true, inf, 3, -1, 2, true, true},
    };
    for (const Case& c : cases) {
        const Line l(c.text);
        EXPECT_EQ(l.stright_line, c.straight) << c.text;
        EXPECT_EQ(l.ray, c.ray) << c.text;
        EXPECT_EQ(l.isVertical, c.vertical) << c.text;
        EXPECT_FLOAT_EQ(l.k, c.k) << c.text;
        EXPECT_FLOAT_EQ(l.b, c.b) << c.text;
        // A vertical line has a single x, so its extent is held in y1 and y2 instead.
        const float lo = c.vertical ? l.y1 : l.x1, hi = c.vertical ? l.y2 : l.x2;
        EXPECT_FLOAT_EQ(lo, c.lo) << c.text;
        EXPECT_FLOAT_EQ(hi, c.hi) << c.text;
        EXPECT_EQ(c.vertical ? l.y1equal : l.x1equal, c.loClosed) << c.text;
        EXPECT_EQ(c.vertical ? l.y2equal : l.x2equal, c.hiClosed) << c.text;

        // Written back, the text reads as the same line.
        const Line back(l.ToString());
        // Text is compared with text, which also covers the extent and its brackets.
        EXPECT_EQ(back.ToString(), l.ToString());
        EXPECT_EQ(back.stright_line, l.stright_line);
        EXPECT_EQ(back.ray, l.ray);
        EXPECT_FLOAT_EQ(back.k, l.k);
        EXPECT_FLOAT_EQ(back.b, l.b);
    }
}

TEST(LineText, WritesTheGrammar) {
    // The plus sign is written even before a negative intercept, giving "+-3.5", the form the
    // parser reads.
    EXPECT_EQ(Line("y=-2x+-3.5(1,4)").ToString(), "y = -2x +-3.5   (1 , 4)");
    EXPECT_EQ(Line("x=3[0,2)").ToString(), "x = 3   [0 , 2)");
    // A line given without an extent is written with both ends open and infinite.
    EXPECT_EQ(Line("y=7").ToString(), "y = 7   (-* , *)");
    // Tiny and huge values stay plain decimals so the text reads back.
    const std::string tiny = Line("y=0.0000001x+100000000").ToString();
    EXPECT_EQ(tiny.find('e'), std::string::npos) << tiny;
    EXPECT_FLOAT_EQ(Line(tiny).k, 1e-7f);
}

TEST(LineText, InfiniteEndsReadBackAsWritten) {
    // Every end an infinity of either sign, open or closed, on a sloped and a vertical line.
    for (bool vertical : {false, true})
        for (float lo : {-inf, inf, -1.f})
            for (float hi : {inf, -inf, 2.f})
                for (int closed = 0; closed < 4; ++closed) {
                    // Starts from an endless line and overwrites its ends directly, which reaches
                    // combinations such as a low end of +infinity. Bit 1 of closed is the low
                    // bracket, bit 2 the high one.
                    Line l(vertical ? "x=3" : "y=2x+1");
                    (vertical ? l.y1 : l.x1) = lo;
                    (vertical ? l.y2 : l.x2) = hi;
                    (vertical ? l.y1equal : l.x1equal) = closed & 1;
                    (vertical ? l.y2equal : l.x2equal) = closed & 2;
                    const std::string text = l.ToString();
                    const Line back(text);
                    // Exact comparison works here: the values are infinities or small whole
                    // numbers, which a float holds exactly.
                    EXPECT_EQ(back.isVertical ? back.y1 : back.x1, lo) << text;
                    EXPECT_EQ(back.isVertical ? back.y2 : back.x2, hi) << text;
                    EXPECT_EQ(back.isVertical ? back.y1equal : back.x1equal, (closed & 1) != 0) << text;
                    EXPECT_EQ(back.isVertical ? back.y2equal : back.x2equal, (closed & 2) != 0) << text;
                    EXPECT_EQ(back.ToString(), text);
                }
    // A closed bracket at an infinite end is accepted, and the line still counts as a ray.
    const Line closedRay("y=1x+0[-*,2]");
    EXPECT_EQ(closedRay.x1, -inf);
    EXPECT_TRUE(closedRay.ray);
}

TEST(LineText, RejectsPiecesThatAreNotNumbers) {
    // Besides stray letters this covers a doubled or signed star, a wrong separator, an unknown
    // axis, a missing closing bracket, an empty value and a slope without an intercept.
    for (const char* bad : {"y=abc", "y=2x+q", "x=1(a,2)", "y=1x+0[**,2]", "y=1x+0[1,+*]", "y=1x+0(1;2)",
                            "z=1", "y=1x+0(1,2", "x=", "y=2x"}) {
        // The braces matter: as a statement, Line(bad) would declare a variable named bad instead
        // of parsing the text.
        EXPECT_THROW(Line{bad}, std::invalid_argument) << bad;
    }
}

TEST(LineJoinTest, TableOfCases) {
    // stack means both lie on the same endless line, even where their extents do not touch. Where
    // the endless lines cross, the point is reported even if an extent rules the meeting out: y =
    // x and y = -x + 2 give (1, 1) with not_join when one of them is open there. For stack and for
    // parallels the point is (0, 0).
    struct Case {
        const char* a;
        const char* b;
        LineJoinState state;
        vec2 point;
    };
    const Case cases[] = {
        {"x=1(0,1)", "x=1(5,6)", LineJoinState::stack, {0, 0}},  // same vertical, extents apart
        {"x=1", "x=2", LineJoinState::not_join, {0, 0}},
        {"y=1", "y=2", LineJoinState::not_join, {0, 0}},
        {"y=2x+1", "y=2x+1(0,1)", LineJoinState::stack, {0, 0}},
        {"y=1x+0", "y=-1x+2", LineJoinState::join, {1, 1}},
        {"y=1x+0(-*,1]", "y=-1x+2[1,*)", LineJoinState::join, {1, 1}},     // both closed at the meeting
        {"y=1x+0(-*,1)", "y=-1x+2", LineJoinState::not_join, {1, 1}},      // open end at the meeting
        {"y=1x+0[1,3]", "y=-1x+2(1,*)", LineJoinState::not_join, {1, 1}},  // equal lows, one open
        {"y=1x+0[1,3]", "y=-1x+2[1,*)", LineJoinState::join, {1, 1}},
        {"y=1x+0(2,3)", "y=-1x+2", LineJoinState::not_join, {1, 1}},
        {"y=2x+1", "x=3", LineJoinState::join, {3, 7}},
        {"x=3(-*,7]", "y=2x+1", LineJoinState::join, {3, 7}},
        {"x=3(-*,7)", "y=2x+1", LineJoinState::not_join, {3, 7}},
        {"y=2x+1(-*,3)", "x=3", LineJoinState::not_join, {3, 7}},
        {"y=5", "x=-1(0,10)", LineJoinState::join, {-1, 5}},
    };
    for (const Case& c : cases) {
        // The two outputs start out different from each other and from the expected points, so the
        // checks below show that both were written.
        vec2 p(9, 9), q(8, 8);
        EXPECT_EQ(MyTools::LineJoin(Line(c.a), Line(c.b), p, q), c.state) << c.a << " & " << c.b;
        EXPECT_NEAR(p.x, c.point.x, 1e-5) << c.a << " & " << c.b;
        EXPECT_NEAR(p.y, c.point.y, 1e-5) << c.a << " & " << c.b;
        EXPECT_EQ(p, q);
    }
}

TEST(LineDistance, DistanceAndMirrorToCarrierLine) {
    // Distance and mirror image refer to the endless line through the piece. For y = x and the
    // point (2, 0) the foot is (1, 1), so the distance is the root of 2 and the image (0, 2), even
    // though the piece itself only runs from 10 to 20. A point on the line is its own image.
    struct Case {
        const char* line;
        vec2 p;
        float dist;
        vec2 mirror;
    };
    const Case cases[] = {
        {"x=3(0,1)", {5, 10}, 2, {1, 10}},
        {"y=-1[0,1]", {4, 2}, 3, {4, -4}},
        {"y=1x+0", {2, 0}, std::sqrt(2.f), {0, 2}},
        {"y=1x+0(10,20)", {2, 0}, std::sqrt(2.f), {0, 2}},  // the extent does not matter
        {"y=-1x+4", {0, 0}, std::sqrt(8.f), {4, 4}},
        {"y=2x+0", {1, 2}, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        const Line l(c.line);
        EXPECT_NEAR(MyTools::PointLineLength(l, c.p), c.dist, 1e-4) << c.line;
        const vec2 m = MyTools::PointLineSymmetry(l, c.p);
        EXPECT_NEAR(m.x, c.mirror.x, 1e-4) << c.line;
        EXPECT_NEAR(m.y, c.mirror.y, 1e-4) << c.line;
    }
    // A nearly vertical line: the perpendicular's slope is tiny and must still read back.
    const Line steep("y=100000000x+0");
    // The line is practically the y axis, so the point (1, 0) lies 1 away.
    EXPECT_NEAR(MyTools::PointLineLength(steep, {1, 0}), 1.f, 1e-3);
}

TEST(MatrixTest, IndexersAndMultiply) {
    Matrix2x2 m(1, 2, 3, 4);
    // Square brackets count the cells from 0 along the rows, round ones take row and column from
    // 1: both m[1] and m(1, 2) would mean the 2.
    EXPECT_FLOAT_EQ(m[1], 2);
    EXPECT_FLOAT_EQ(m(2, 1), 3);
    EXPECT_FLOAT_EQ(m(2, 2), 4);
    vec2 v(1, 1);
    m.MulVector(v);
    // The vector is changed in place: (1*1 + 2*1, 3*1 + 4*1) = (3, 7).
    EXPECT_EQ(v, vec2(3, 7));
    m.Reset(0, -1, 1, 0);  // quarter turn
    EXPECT_EQ(m * vec2(1, 0), vec2(0, 1));
    // A matrix built without values is all zeros, not the identity.
    EXPECT_EQ(Matrix2x2()[3], 0.f);
    EXPECT_THROW(m[4], std::out_of_range);
}

TEST(PathTest, QuadraticHelpers) {
    float a = 0, b = 0;
    // Finds y = a*x^2 + b from a slope and a point: a = 1 / (2 * -2) = -0.25, then b = 0 + 0.25 *
    // 4 = 1.
    MyTools::GetQuadraticEquation(1.f, {-2, 0}, a, b);
    EXPECT_FLOAT_EQ(a, -0.25f);
    EXPECT_FLOAT_EQ(b, 1.f);  // y = -x^2/4 + 1 through (-2, 0) with slope 1 there
    // At x = 0 such a parabola is always level, so a slope of 1 there has no solution.
    EXPECT_THROW(MyTools::GetQuadraticEquation(1.f, {0, 1}, a, b), std::runtime_error);
    // With a = 0 the curve is flat, and its length from -3 to 3 is just 6.
    EXPECT_FLOAT_EQ(MyTools::GetEquationLength(0.f, 0.f, 0.05f, 3.f), 6.f);
    // Arc of y = -x^2/4 + 1 between its roots is about 4.59.
    EXPECT_NEAR(MyTools::GetEquationLength(-0.25f, 1.f, 0.05f, 2.f), 4.59f, 0.05f);
    vec2 t;
    // Turns (1, 0) by a quarter to (0, 1), then adds both offsets: (0, 1) + (10, 0) + (0, 5) =
    // (10, 6).
    MyTools::GetNewSpacePosition(1, 0, MyTools::PI / 2, {10, 0}, {0, 5}, t);
    EXPECT_NEAR(t.x, 10.f, 1e-5);
    EXPECT_NEAR(t.y, 6.f, 1e-5);
}

TEST(PathTest, ParabolaEndsAtTargetAndBulgesToTheHeadingSide) {
    struct Case {
        vec2 dir;
        float sideSign;  // sign of x of the middle points (target due north)
    };
    for (Case c : {Case{{1, 1}, 1.f}, Case{{-1, 1}, -1.f}}) {
        std::vector<vec2> pts;
        const int n = MyTools::AddPointByQuadradicEquation({0, 0}, c.dir, {0, 10}, 10, pts);
        ASSERT_GT(n, 100);
        // The array gets slack beyond the path, so a caller must go by the returned count.
        EXPECT_EQ(static_cast<int>(pts.size()), n + 50);  // grown to count + 5 * mpf
        // The last point is the target exactly, not a rounded neighbour.
        EXPECT_EQ(pts[n - 1], vec2(0, 10));
        EXPECT_GT(pts[n / 2].x * c.sideSign, 1.f);
        // The curve is symmetric about the middle of the chord, so half the points reach half the
        // height.
        EXPECT_NEAR(pts[n / 2].y, 5.f, 0.2f);
        // The first point leaves along the heading.
        EXPECT_NEAR(MyTools::Bearing(pts[0]), MyTools::Bearing(c.dir), 3.f);
    }
}

TEST(PathTest, AHeadingSquareToTheChordGivesABoundedPath) {
    // A bird's 10-unit move at 200 points per unit, heading (nearly) at a right angle to the chord.
    for (float degrees : {80.f, 89.999f, 89.9999f, 90.f, 90.0001f, 95.f}) {
        // At 90 degrees the slope relative to the chord has no finite value, so the angles close
        // in on it from both sides.
        const float r = degrees / 180.f * MyTools::PI;
        const vec2 heading(std::sin(r), std::cos(r));  // the target lies due north
        std::vector<vec2> pts;
        const int n = MyTools::AddPointByQuadradicEquation({0, 0}, heading, {0, 10}, 200, pts);
        // The straight chord alone takes 10 * 200 = 2000 points, and a curve must be longer.
        EXPECT_GT(n, 2000) << degrees;
        EXPECT_LT(n, 10000) << degrees << ": no more than the 80-degree path";
        EXPECT_EQ(pts[n - 1], vec2(0, 10)) << degrees;
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(std::isfinite(pts[i].x) && std::isfinite(pts[i].y)) << degrees;
        // It still bows out to the heading's side.
        EXPECT_GT(pts[n / 2].x * (degrees < 90.f ? 1.f : -1.f), 0.f) << degrees;
    }
    // A path whose point count would pass the bound (or an int) is refused, the array untouched.
    std::vector<vec2> keep(2, vec2(7));
    // The chord alone asks for 1e7 * 200 = 2e9 points.
    EXPECT_THROW(MyTools::AddPointByQuadradicEquation({0, 0}, {1, 0}, {0, 1e7f}, 200, keep),
                 std::runtime_error);
    // 1e9 * 200 = 2e11 is more than a 32-bit int holds, so the size must be judged before the
    // count is converted.
    EXPECT_THROW(MyTools::AddPointByStraightLine({0, 0}, {0, 1e9f}, 200, keep), std::runtime_error);
    EXPECT_EQ(keep, std::vector<vec2>(2, vec2(7)));
}

TEST(PathTest, StraightHeadingGivesStraightPathAndArraysOnlyGrow) {
    std::vector<vec2> pts(1000, vec2(-1));
    const int n =
        MyTools::AddPointByQuadradicEquation({1, 1}, {0, 0}, {1, 5}, 4, pts);  // zero heading: straight
    // 4 units at 4 points each; with no heading there is no side to bow to.
    EXPECT_EQ(n, 16);
    EXPECT_EQ(pts.size(), 1000u);  // long enough: never shrinks
    for (int i = 0; i < n; ++i) EXPECT_NEAR(pts[i].x, 1.f, 1e-5);
    // Even when straight, this function ends on the target itself.
    EXPECT_EQ(pts[n - 1], vec2(1, 5));

    // Tiny path: count 0 still stores the target, even into an empty array.
    std::vector<vec2> empty;
    // 0.01 units at 1 point each round down to 0, so a count of 0 does not mean that nothing was
    // written.
    EXPECT_EQ(MyTools::AddPointByQuadradicEquation({0, 0}, {0, 1}, {0, 0.01f}, 1, empty), 0);
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty[0], vec2(0, 0.01f));
    std::vector<vec2> one(3, vec2(-1));
    EXPECT_EQ(MyTools::AddPointByQuadradicEquation({0, 0}, {0, 1}, {0, 1.f}, 1, one), 1);
    // With a single point, that point is the target and not the start.
    EXPECT_EQ(one[0], vec2(0, 1));

    // Start equals target: throws before touching the array.
    std::vector<vec2> keep(2, vec2(7));
    EXPECT_THROW(MyTools::AddPointByQuadradicEquation({3, 3}, {0, 1}, {3, 3}, 10, keep), std::runtime_error);
    EXPECT_EQ(keep, std::vector<vec2>(2, vec2(7)));

    std::vector<vec2> line;
    // Unlike the curve, this path begins on the start and stops one step before the target: 10
    // points 0.2 apart reach 1.8 of 2.
    EXPECT_EQ(MyTools::AddPointByStraightLine({0, 0}, {0, 2}, 5, line), 10);
    EXPECT_EQ(line.size(), 10u);  // grown to exactly n
    EXPECT_EQ(line[0], vec2(0, 0));
    EXPECT_NEAR(line[9].y, 1.8f, 1e-5);
    // The shorter path reuses the array; entries 5 to 9 still hold the earlier path.
    EXPECT_EQ(MyTools::AddPointByStraightLine({0, 0}, {0, 1}, 5, line), 5);
    EXPECT_EQ(line.size(), 10u);
}

TEST(DebugPlotter, FitsLinesIntoScreen) {
    // The lines are kept between calls, so leftovers would change both the scale and the count.
    MyTools::ClearLine();
    MyTools::AddLine(Line("y=1x+0[0,10]"));
    MyTools::AddLine(Line("x=5[0,10]"));
    // Fitting needs all lines added first, since the scale depends on their common extent.
    MyTools::FitLine();
    const auto lines = MyTools::ShowLine();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines) {
        for (vec2 p : {l.from, l.to}) {
            EXPECT_GE(p.x, 0.f);
            EXPECT_LE(p.x, 1920.f);
            EXPECT_GE(p.y, 0.f);
            EXPECT_LE(p.y, 1080.f);
        }
    }
    // Centred, y flipped: the vertical line's middle sits on the screen centre.
    EXPECT_NEAR((lines[1].from.x), 960.f, 1e-3);
    // Screen y grows downwards, so the lower end of the rising line has the larger value.
    EXPECT_GT(lines[0].from.y, lines[0].to.y);
    EXPECT_EQ(MyTools::ShowTest().size(), 3u);
    MyTools::ClearLine();
    EXPECT_TRUE(MyTools::ShowLine().empty());
}

TEST(PathTest, ErrorsCarryTheirTexts) {
    std::vector<vec2> pts;
    try {
        MyTools::AddPointByQuadradicEquation({1, 1}, {0, 1}, {1, 1}, 5, pts);
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL();
    } catch (const std::exception& e) {
        // The wording is part of what is checked, so changing a message in the helpers means
        // changing it here.
        EXPECT_STREQ(e.what(), "移动步长不能为0");
    }
    // Left unset on purpose of the call: they are outputs, and the call throws before they are
    // read.
    float a, b;
    try {
        MyTools::GetQuadraticEquation(1, {0, 0}, a, b);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "不能为0");
    }
}
