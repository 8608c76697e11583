/*
 * Tests the circle shapes by area: each is drawn into a fresh UiRenderList, its triangles are
 * summed, and the total is compared with the exact formula. Invalid input must add no area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/UiRenderList.h"
#include "platform/render/UiShapes.h"
#include "support/UiArea.h"

using namespace platform;

namespace {

float ListArea(const UiRenderList& l) {
    float a = 0;
    for (const auto& c : l.commands()) a += Area(c.vertices);
    return a;
}

TEST(UiShapesTest, RingAndDiscCoverTheirArea) {
    struct Case {
        float r0, r1;
    } cases[] = {{0, 50}, {40, 50}, {99, 100}};
    for (const Case& c : cases) {
        UiRenderList l;
        UiShapes::AddRing(l, {200, 200}, c.r0, c.r1, {1, 1, 1, 1}, {1, 1, 1, 1}, 256);
        // Straight-edged triangles only approximate a circle, hence the 1% tolerance. For radii 40
        // and 50 the target is PI * (2500 - 1600), about 2827.
        float want = Mathf::PI * (c.r1 * c.r1 - c.r0 * c.r0);
        EXPECT_NEAR(ListArea(l), want, want * 0.01f) << c.r0 << ".." << c.r1;
    }
}

TEST(UiShapesTest, OutsideCircleFillsTheRectangleButTheHoleEvenWhenTheHoleCrossesItsEdges) {
    const UiRect screen{0, 0, 540, 960};
    struct Case {
        // Radius 200 fits inside the screen. Radius 2000 reaches past the corners, which are about
        // 551 from the centre.
        float radius, want;
    } cases[] = {
        {200, 540 * 960 - Mathf::PI * 200 * 200},
        {0, 540 * 960},
        {2000, 0},  // a hole larger than the screen leaves nothing
    };
    for (const Case& c : cases) {
        UiRenderList l;
        UiShapes::AddOutsideCircle(l, screen, {270, 480}, c.radius, {0, 0, 0, 1}, 512);
        EXPECT_NEAR(ListArea(l), c.want, 540 * 960 * 0.003f) << c.radius;
    }
    // A hole wider than the portrait screen: only the bands above and below it are filled.
    UiRenderList wide;
    UiShapes::AddOutsideCircle(wide, screen, {270, 480}, 300, {0, 0, 0, 1}, 1024);
    // Area of the slice cut off by one side edge, 270 from the centre: about 5285. Removing both
    // slices from the circle leaves about 272,173 inside the screen.
    float seg = 300 * 300 * std::acos(270.f / 300) - 270 * std::sqrt(300.f * 300 - 270 * 270);
    float inside = Mathf::PI * 300 * 300 - 2 * seg;
    EXPECT_NEAR(ListArea(wide), 540 * 960 - inside, 540 * 960 * 0.003f);
}

TEST(UiShapesTest, BadInputDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    UiRenderList l;
    UiShapes::AddRing(l, {nan, 0}, 0, 10, {}, {});
    UiShapes::AddRing(l, {0, 0}, 10, 5, {}, {});
    UiShapes::AddOutsideCircle(l, {0, 0, 100, 100}, {500, 50}, 10, {});  // centre off the rectangle
    UiShapes::AddOutsideCircle(l, {0, 0, 0, 100}, {0, 50}, 10, {});
    UiShapes::AddOutsideCircle(l, {0, 0, 100, 100}, {50, 50}, nan, {});
    // NaN equals nothing, so a NaN vertex reaching the sum would fail here too.
    EXPECT_FLOAT_EQ(ListArea(l), 0);
}

}  // namespace
