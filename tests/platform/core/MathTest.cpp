/*
 * Checks the rotation and angle helpers in degrees, with small cases that can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/math/Math.h"

using namespace platform;

TEST(Math, EulerAppliesZThenXThenYAndReadsBackIn0To360) {
    // A pure yaw of 90 turns +z into +x; a pitch of 90 turns +z into -y.
    Vector3 f = Euler({0, 90, 0}) * Vec3::forward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    Vector3 d = Euler({90, 0, 0}) * Vec3::forward;
    EXPECT_NEAR(d.y, -1, 1e-5);
    // Order: z first, then x, then y.
    Quaternion q = Euler({30, 40, 50});
    // The rightmost factor acts first, so this reads z, x, y from right to left.
    Quaternion manual = AngleAxis(40, Vec3::up) * AngleAxis(30, Vec3::right) * AngleAxis(50, Vec3::forward);
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_NEAR(glm::abs(glm::dot(q, manual)), 1.0f, 1e-5);
    const Vector3 cases[] = {{10, 20, 30}, {350, 5, 0}, {0, 270, 0}, {45, 180, 90}, {300, 359, 1}};
    for (Vector3 e : cases) {
        Vector3 back = EulerAngles(Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations and not the three numbers, since different angle triples can describe
        // the same rotation.
        EXPECT_LT(Angle(Euler(back), Euler(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_NEAR(EulerAngles(Euler({0, -90, 0})).y, 270.0f, 1e-3);
}

TEST(Math, AngleHelpers) {
    struct Case {
        float a, b, expected;
    };
    // The result is the signed shorter way from a to b: 350 to 10 is +20 across zero, the reverse
    // way is -20, and a half turn comes out as +180.
    for (Case c :
         {Case{10, 30, 20}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{720, 0, 0}})
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // A step of 3 would overshoot; it stops at the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
    // The factor 2 is limited to 1.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(MoveTowards(Vector3{0, 0, 0}, Vector3{10, 0, 0}, 4), (Vector3{4, 0, 0}));
    EXPECT_NEAR(SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90, 1e-4);
}
