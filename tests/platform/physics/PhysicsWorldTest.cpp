#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorld.h"

using glm::vec3;
using platform::Heightfield;
using platform::PhysicsBody;
using platform::PhysicsHit;
using platform::PhysicsWorld;

namespace {

// glm takes w first, so this is the rotation that changes nothing.
const glm::quat identity(1, 0, 0, 0);
const vec3 down(0, -1, 0);

// 41 x 41 samples, 2 units apart, from (-40, 0, -40): a gentle slope h = 0.1 x + 0.05 z + 3.
Heightfield Slope() {
    Heightfield f;
    f.columns = f.rows = 41;
    f.cellSize = 2.f;
    f.origin = {-40, 0, -40};
    for (int j = 0; j < f.rows; ++j)
        for (int i = 0; i < f.columns; ++i) {
            const float x = -40 + i * 2.f, z = -40 + j * 2.f;
            // Samples are stored row by row with x running fastest, so (i, j) is at j * 41 + i.
            // The surface is a plane, so interpolation gives the exact height however a cell is
            // split into triangles.
            f.heights.push_back(0.1f * x + 0.05f * z + 3.f);
        }
    return f;
}

}  // namespace

TEST(PhysicsRaycast, DownOntoTerrain) {
    PhysicsWorld world;
    const Heightfield field = Slope();
    PhysicsBody* ground = world.CreateHeightfield(field);
    ASSERT_NE(ground, nullptr);
    struct Case {
        float x, z;
        bool hit;
    };
    // The grid ends at -40 and 40 on both axes: 39.5 tests the outermost cells, while 45 and -41
    // lie just outside.
    for (Case c : {Case{0, 0, true}, Case{13.3f, -7.1f, true}, Case{-39.5f, 39.5f, true}, Case{39, -39, true},
                   Case{45, 0, false}, Case{0, -41, false}}) {
        PhysicsHit hit;
        const bool got = world.Raycast({c.x, 2000, c.z}, down, 10000, hit);
        ASSERT_EQ(got, c.hit) << c.x << "," << c.z;
        if (!got) continue;
        const float y = 0.1f * c.x + 0.05f * c.z + 3.f;
        EXPECT_NEAR(hit.point.y, y, 1e-3) << c.x << "," << c.z;
        float sampled = 0;
        ASSERT_TRUE(field.HeightAt(c.x, c.z, sampled));
        EXPECT_NEAR(sampled, y, 1e-3);
        EXPECT_NEAR(hit.point.x, c.x, 1e-3);
        EXPECT_NEAR(hit.distance, 2000 - y, 1e-2);
        // The plane's normal is (-0.1, 1, -0.05) divided by its length of about 1.006, which makes
        // y about 0.994.
        EXPECT_GT(hit.normal.y, 0.99f);
        EXPECT_LT(hit.normal.x, 0.f);  // the slope rises towards +x
        EXPECT_EQ(hit.body, ground);
    }
    // A terrain that was moved carries its surface along.
    ground->SetPose({100, 5, 0}, identity);
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({100, 2000, 0}, down, 10000, hit));
    // World x = 100 is the grid's own x = 0, where the height is 3, and the pose adds 5.
    EXPECT_NEAR(hit.point.y, 8.f, 1e-3);
}

TEST(PhysicsRaycast, RocksShapesMasksAndLimits) {
    PhysicsWorld world;
    PhysicsBody* ground = world.CreateHeightfield(Slope());
    std::string rockTag = "rock";
    // These are half extents, unlike the full sizes a BoxCollider takes: 2 above the centre at y =
    // 5 puts the top at 7.
    PhysicsBody* rock = world.CreateBox({1, 2, 1});
    rock->SetPose({10, 5, 10}, identity);
    // The owner pointer is untyped, so whoever reads it from a hit must cast it back to the type
    // stored here.
    rock->owner = &rockTag;
    PhysicsBody* ball = world.CreateSphere(1.5f);
    ball->SetPose({-10, 10, 0}, identity);
    // The height of 6 includes the round caps: half of it above y = 5 gives a top of 8, not 8.5.
    PhysicsBody* trunk = world.CreateCapsule(0.5f, 6.f);
    trunk->SetPose({0, 5, -10}, identity);
    // Index order 0, 2, 1 gives a cross product pointing up, towards the rays that come from
    // above.
    PhysicsBody* mesh = world.CreateMesh({-1, 0, -1, 1, 0, -1, 0, 0, 1}, {0, 2, 1});
    ASSERT_NE(mesh, nullptr);
    mesh->SetPose({20, 20, 20}, identity);
    mesh->SetLayer(4);

    struct Case {
        vec3 origin, dir;
        float max;
        uint32_t mask;
        // Null means that the ray must hit nothing, and y is then not compared.
        PhysicsBody* expect;
        float y;
    };
    // Rays from y = 2000 with a reach of 1000 end far above the rock. The ball's top is 10 + 1.5 =
    // 11.5, and 10.9 lies just inside the rock's edge at 11.
    const Case cases[] = {
        {{10, 2000, 10}, down, 10000, ~0u, rock, 7.f},
        {{10.9f, 2000, 10.9f}, down, 10000, ~0u, rock, 7.f},
        {{-10, 2000, 0}, down, 10000, ~0u, ball, 11.5f},
        {{0, 2000, -10}, down, 10000, ~0u, trunk, 8.f},
        {{20, 2000, 20}, down, 10000, ~0u, mesh, 20.f},
        {{20, 2000, 20}, down, 10000, ~(1u << 4), ground, 0.1f * 20 + 0.05f * 20 + 3},  // mesh masked out
        {{10, 2000, 10}, down, 1000, ~0u, nullptr, 0},                                  // too short
        {{10, 2000, 10}, {0, 1, 0}, 10000, ~0u, nullptr, 0},                            // pointing away
        {{0, 7, -20}, {0, 0, 1}, 100, ~0u, trunk, 7.f},                                 // sideways
    };
    for (const Case& c : cases) {
        PhysicsHit hit;
        const bool got = world.Raycast(c.origin, c.dir, c.max, hit, c.mask);
        ASSERT_EQ(got, c.expect != nullptr) << c.origin.x << "," << c.origin.z;
        if (!got) continue;
        EXPECT_EQ(hit.body, c.expect);
        EXPECT_NEAR(hit.point.y, c.y, 1e-2);
    }
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({10, 2000, 10}, down, 10000, hit));
    EXPECT_EQ(*static_cast<std::string*>(hit.body->owner), "rock");

    // Disabled: the ray goes through to the ground; a trigger is skipped unless asked for.
    rock->SetEnabled(false);
    ASSERT_TRUE(world.Raycast({10, 2000, 10}, down, 10000, hit));
    EXPECT_EQ(hit.body, ground);
    rock->SetEnabled(true);
    rock->SetTrigger(true);
    ASSERT_TRUE(world.Raycast({10, 2000, 10}, down, 10000, hit));
    EXPECT_EQ(hit.body, ground);
    ASSERT_TRUE(world.Raycast({10, 2000, 10}, down, 10000, hit, ~0u, true));
    EXPECT_EQ(hit.body, rock);

    // Scaled and rotated boxes.
    rock->SetTrigger(false);
    // The scale multiplies the half extents, so the top moves to 5 + 2 x 2 = 9.
    rock->SetScale({1, 2, 1});
    ASSERT_TRUE(world.Raycast({10, 2000, 10}, down, 10000, hit));
    EXPECT_NEAR(hit.point.y, 9.f, 1e-3);
    rock->SetPose({10, 5, 10}, glm::angleAxis(glm::radians(90.f), vec3(0, 0, 1)));
    ASSERT_TRUE(world.Raycast({10, 2000, 10}, down, 10000, hit));
    EXPECT_NEAR(hit.point.y, 6.f, 2e-2);  // lying on its side: half height 1

    // Degenerate inputs neither hit nor crash.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10, hit));
    EXPECT_FALSE(world.Raycast({0, 2000, 0}, down, 0, hit));
    // Creation reports an unusable shape by returning null. Here the indices name vertices 1 and
    // 2, but three floats make only vertex 0.
    EXPECT_EQ(world.CreateMesh({0, 0, 0}, {0, 1, 2}), nullptr);
    Heightfield bad;
    EXPECT_EQ(world.CreateHeightfield(bad), nullptr);
    world.Destroy(ball);
    ASSERT_TRUE(world.Raycast({-10, 2000, 0}, down, 10000, hit));
    EXPECT_EQ(hit.body, ground);
}

// A broken height reads as no ground where it is used, not as a number, and a grid whose size
// does not match its samples reads as no ground anywhere.
TEST(HeightfieldTest, HeightAtRefusesBrokenSamplesAndShapes) {
    Heightfield field = Slope();
    field.heights[static_cast<size_t>(20) * field.columns + 20] = std::nanf("");  // the sample at (0, 0)
    float y = 0;
    EXPECT_FALSE(field.HeightAt(0.5f, 0.5f, y));
    EXPECT_FALSE(field.HeightAt(-1.f, -1.f, y));
    ASSERT_TRUE(field.HeightAt(20.f, 20.f, y));
    EXPECT_NEAR(y, 0.1f * 20 + 0.05f * 20 + 3.f, 1e-4);
    field.heights.pop_back();
    EXPECT_FALSE(field.HeightAt(20.f, 20.f, y));
    Heightfield flat;
    flat.columns = 2, flat.rows = 2, flat.cellSize = 0.f, flat.heights = {1, 1, 1, 1};
    EXPECT_FALSE(flat.HeightAt(0, 0, y));
}

TEST(PhysicsTriggers, EnterReportedOncePerContact) {
    PhysicsWorld world;
    std::vector<std::pair<PhysicsBody*, PhysicsBody*>> events;
    world.SetTriggerCallback([&](PhysicsBody* t, PhysicsBody* o) { events.emplace_back(t, o); });
    // The walls fill x from 9.5 to 10.5 and from 29.5 to 30.5. The probe moves along their middle,
    // so x alone decides the contacts.
    PhysicsBody* wall = world.CreateBox({0.5f, 5, 5});
    wall->SetPose({10, 0, 0}, identity);
    PhysicsBody* other = world.CreateBox({0.5f, 5, 5});
    other->SetPose({30, 0, 0}, identity);
    PhysicsBody* probe = world.CreateSphere(1);
    probe->SetTrigger(true);

    // Walk the trigger towards the wall 1 unit per step.
    int enteredAt = -1;
    // The probe overlaps the wall at steps 9, 10 and 11, which must count as one contact. At step
    // 12 its near side is at 11, clear of the wall.
    for (int step = 0; step <= 12; ++step) {
        probe->SetPose({static_cast<float>(step), 0, 0}, identity);
        world.Step();
        if (!events.empty() && enteredAt < 0) enteredAt = step;
    }
    EXPECT_EQ(enteredAt, 9);  // 9 + radius 1 reaches the wall's face at 9.5
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, probe);
    EXPECT_EQ(events[0].second, wall);

    // Leave (sweeping back through the wall is a contact of its own) and come back again.
    probe->SetPose({0, 0, 0}, identity);
    world.Step();
    EXPECT_EQ(events.size(), 2u);
    probe->SetPose({10, 0, 0}, identity);
    world.Step();
    EXPECT_EQ(events.size(), 3u);
    world.Step();
    EXPECT_EQ(events.size(), 3u);

    // A fast trigger that passes clean through a thin wall within one step still reports it.
    events.clear();
    // The probe starts inside the first wall. Clearing the list does not clear the world's
    // contacts, so leaving that wall adds no event, and only the sweep from 20 to 40 reports one.
    probe->SetPose({20, 0, 0}, identity);
    world.Step();
    probe->SetPose({40, 0, 0}, identity);
    world.Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, other);

    // Switched off and back on somewhere else is not a move: nothing swept.
    events.clear();
    // A sweep from 40 to 0 would cross both walls, so the empty list shows that enabling starts
    // the path afresh at the new pose.
    probe->SetEnabled(false);
    probe->SetPose({0, 0, 0}, identity);
    probe->SetEnabled(true);
    world.Step();
    EXPECT_TRUE(events.empty());

    // A disabled collider is not touched.
    wall->SetEnabled(false);
    // The probe now sits at the wall's centre, so only the wall being disabled explains the
    // silence.
    probe->SetPose({10, 0, 0}, identity);
    world.Step();
    EXPECT_TRUE(events.empty());
}

TEST(PhysicsTriggers, CallbackMayDestroyBodies) {
    PhysicsWorld world;
    PhysicsBody* a = world.CreateBox({1, 1, 1});
    PhysicsBody* b = world.CreateBox({1, 1, 1});
    b->SetPose({0.5f, 0, 0}, identity);
    // Both spheres sit at the origin and overlap the two boxes and each other, so more contacts
    // exist when the first callback destroys its pair.
    PhysicsBody* t1 = world.CreateSphere(2);
    PhysicsBody* t2 = world.CreateSphere(2);
    t1->SetTrigger(true);
    t2->SetTrigger(true);
    int calls = 0;
    world.SetTriggerCallback([&](PhysicsBody* trig, PhysicsBody* other) {
        ++calls;
        world.Destroy(trig);
        world.Destroy(other);
    });
    world.Step();
    // The number of calls depends on the order: if the two triggers meet each other first, both go
    // and there is one call. One call already removes two of the four bodies, so at most two
    // remain.
    EXPECT_GE(calls, 1);
    EXPECT_LE(world.bodyCount(), 2u);
    world.Step();  // nothing dangling
    (void)a;
}
