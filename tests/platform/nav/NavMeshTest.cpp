/*
 * Checks navigation meshes baked from small hand-made geometry, from single point queries up to
 * agents walking in a crowd. One field with a rock, a wall and a detached island is baked once,
 * and most tests query that shared mesh, so their expected coordinates depend on the sizes set in
 * that field. The bad-input test builds its own tiny inputs instead, and the stored-data test
 * edits a copy of the mesh's bytes. The crowd test steps two agents by hand with a fixed time
 * step, so its result does not hang on real time.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <DetourNavMesh.h>

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

using glm::vec3;
using platform::NavAgentParams;
using platform::NavBuildInput;
using platform::NavCrowd;
using platform::NavMesh;
using platform::NavObstacle;

namespace {

void AddQuad(NavBuildInput& in, float x0, float z0, float x1, float z1, float y = 0) {
    // Read before the insert below: three floats make one vertex, so the second quad starts at
    // index 12 / 3 = 4. Vertices are not shared between quads.
    const int32_t b = static_cast<int32_t>(in.vertices.size() / 3);
    in.vertices.insert(in.vertices.end(), {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1});
    // Faces up.
    in.indices.insert(in.indices.end(), {b, b + 3, b + 1, b + 1, b + 3, b + 2});
}

// A 60 x 60 field with a rock of radius 3 in the middle and a wall of boxes across z = 20 from
// x = -30 to 20; a separate 10 x 10 island off to the side.
NavBuildInput Field() {
    NavBuildInput in;
    AddQuad(in, -30, -30, 30, 30);
    AddQuad(in, 50, 0, 60, 10);
    NavObstacle rock;
    rock.base = {0, 0, 0};
    rock.radius = 3;
    rock.height = 3;
    in.obstacles.push_back(rock);
    NavObstacle wall;
    wall.kind = NavObstacle::Kind::Box;
    // Centre -5 with half extent 25 gives x from -30 to 20. The wall therefore meets the field's
    // edge at x = -30 and leaves a gap 10 wide between x = 20 and x = 30.
    wall.base = {-5, 0, 20};
    wall.halfExtents = {25, 1, 0.5f};
    wall.height = 2;
    in.obstacles.push_back(wall);
    return in;
}

std::shared_ptr<NavMesh> Baked() {
    // The initialiser runs on the first call only, so the tests share one bake. A failed bake is
    // kept too: its reason is reported once, and each caller stops at its own ASSERT_TRUE.
    static std::shared_ptr<NavMesh> mesh = [] {
        std::string error;
        auto m = NavMesh::Bake(Field(), &error);
        EXPECT_TRUE(m) << error;
        return m;
    }();
    return mesh;
}

}  // namespace

TEST(NavMeshBake, CarvesObstaclesAndKeepsGround) {
    auto mesh = Baked();
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->polygonCount(), 4);
    struct Case {
        vec3 p;
        bool on;
    };
    // (2.5, 0, 0) is inside the rock's radius of 3, (25, 0, 20) is in the gap past the wall's end,
    // and (40, 0, 5) is between the field's edge at x = 30 and the island's at x = 50.
    for (Case c : {Case{{10, 0, 10}, true}, Case{{0, 0, 0}, false}, Case{{2.5f, 0, 0}, false},
                   Case{{0, 0, 6}, true}, Case{{-10, 0, 20}, false}, Case{{25, 0, 20}, true},
                   Case{{55, 0, 5}, true}, Case{{40, 0, 5}, false}, Case{{2000, 2000, 2000}, false}}) {
        vec3 on;
        EXPECT_EQ(mesh->SamplePosition(c.p, 0.5f, on), c.on) << c.p.x << "," << c.p.z;
        if (c.on) {
            EXPECT_NEAR(on.y, 0.f, 0.3f);
        }
    }
}

TEST(NavMeshBake, PathsGoAroundAndStopShort) {
    auto mesh = Baked();
    ASSERT_TRUE(mesh);
    std::vector<vec3> corners;
    bool complete = false;
    // Straight through the rock is 20; around it is longer.
    ASSERT_TRUE(mesh->FindPath({-10, 0, 0}, {10, 0, 0}, corners, complete));
    EXPECT_TRUE(complete);
    // Summing from the start point gives the right length whether or not the first corner repeats
    // the start, since a repeat adds zero.
    float length = 0;
    vec3 prev(-10, 0, 0);
    for (vec3 c : corners) {
        length += glm::distance(prev, c);
        prev = c;
    }
    // The shortest way round a circle of radius 3 from 10 away on both sides is about 2 x 9.54 +
    // 1.83 = 20.9. A path through the rock falls below this bound, and a needless detour breaks
    // the upper one.
    EXPECT_GT(length, 20.5f);
    EXPECT_LT(length, 30.f);
    // Behind the wall: reached by going round its open end.
    ASSERT_TRUE(mesh->FindPath({-10, 0, 10}, {-10, 0, 25}, corners, complete));
    EXPECT_TRUE(complete);
    // The island cannot be reached.
    ASSERT_TRUE(mesh->FindPath({10, 0, 10}, {55, 0, 5}, corners, complete));
    // An end on unconnected ground still makes FindPath return true, so callers must look at the
    // complete flag as well. An end with no mesh near it fails the call itself.
    EXPECT_FALSE(complete);
    EXPECT_FALSE(mesh->FindPath({10, 0, 10}, {2000, 0, 5}, corners, complete));
}

TEST(NavMeshBake, BadInputIsRefusedWithAReason) {
    struct Case {
        std::vector<float> v;
        std::vector<int32_t> i;
        const char* why;
    };
    const float nan = std::nanf("");
    // The last triangle climbs 30 over a run of 5, about 80 degrees. It is wound to face up like
    // the quads above, so its slope is what gets it refused.
    const Case cases[] = {
        {{}, {}, "no ground"},
        {{0, 0, 0, 0, 10, 0, 0, 0, 0}, {0, 1, 2}, "out of range"},  // no area at all
        {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 5}, "out of range"},
        {{0, 0, 0, 1, nan, 0, 0, 0, 1}, {0, 2, 1}, "not a number"},
        {{0, 0, 0, 5, 0, 0, 0, 30, 5}, {0, 2, 1}, "nothing walkable"},  // far too steep
    };
    for (const Case& c : cases) {
        NavBuildInput in;
        in.vertices = c.v;
        in.indices = c.i;
        std::string error;
        EXPECT_FALSE(NavMesh::Bake(in, &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// A stored mesh comes back as it was baked; one whose link slots were cut out is refused before
// Detour links it (it would thread its free list through the detail meshes).
TEST(NavMeshData, StoredMeshComesBackAndOneWithoutLinkSlotsIsRefused) {
    auto mesh = Baked();
    ASSERT_TRUE(mesh);
    const std::string data = mesh->Data();
    std::string error;
    auto back = NavMesh::FromData(data, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->polygonCount(), mesh->polygonCount());
    vec3 a, b;
    ASSERT_TRUE(mesh->SamplePosition({10, 0, 10}, 0.5f, a));
    ASSERT_TRUE(back->SamplePosition({10, 0, 10}, 0.5f, b));
    EXPECT_EQ(a, b);

    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    ASSERT_GT(h.maxLinkCount, 0);
    // Detour lays a tile out as header, vertices, polygons, then links, so this is the offset of
    // the first link. The header size is rounded up to a multiple of 4 to match that layout.
    const size_t links = ((sizeof(dtMeshHeader) + 3) & ~size_t{3}) + sizeof(float) * 3 * h.vertCount +
                         sizeof(dtPoly) * h.polyCount;
    std::string cut = data.substr(0, links) + data.substr(links + sizeof(dtLink) * h.maxLinkCount);
    // With the count at zero the header agrees with the shortened bytes, so the refusal has to
    // come from the absent link slots and not from a size mismatch.
    h.maxLinkCount = 0;
    std::memcpy(cut.data(), &h, sizeof h);
    EXPECT_FALSE(NavMesh::FromData(cut, &error));
    EXPECT_NE(error.find("link slots"), std::string::npos) << error;
}

TEST(NavCrowdTest, AgentsReachRefuseAndAvoid) {
    auto mesh = Baked();
    ASSERT_TRUE(mesh);
    NavCrowd crowd(mesh, 16);
    NavAgentParams p;
    p.speed = 4;
    const int a = crowd.AddAgent({-10, 0, 0}, p);
    const int b = crowd.AddAgent({10, 0, 1}, p);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(crowd.AddAgent({0, 0, 0}, p), -1);  // inside the rock
    EXPECT_EQ(crowd.activeAgents(), 2);

    EXPECT_FALSE(crowd.SetTarget(a, {55, 0, 5}));          // the island
    EXPECT_FALSE(crowd.SetTarget(a, {2000, 2000, 2000}));  // nowhere
    EXPECT_FALSE(crowd.SetTarget(a, {0, 0, 0}));           // in the rock
    EXPECT_FALSE(crowd.SetTarget(99, {10, 0, 0}));         // no such agent
    ASSERT_TRUE(crowd.SetTarget(a, {10, 0, -1}));
    ASSERT_TRUE(crowd.SetTarget(b, {-10, 0, 0}));
    // Right after SetTarget the path is still pending, yet the remaining distance is already above
    // zero, so an agent that has just been sent off does not look as if it had arrived.
    EXPECT_TRUE(crowd.pathPending(a));
    EXPECT_GT(crowd.RemainingDistance(a), 0.f);

    float minGap = 1e9f;
    // 600 steps of 0.02 are 12 seconds, enough for 48 units at speed 4, while the trip is a little
    // over 20.
    for (int i = 0; i < 600; ++i) {
        crowd.Update(0.02f);
        minGap = std::min(minGap, glm::distance(crowd.position(a), crowd.position(b)));
        // Never inside the rock.
        const vec3 pa = crowd.position(a);
        EXPECT_GT(std::hypot(pa.x, pa.z), 3.f);
    }
    EXPECT_FALSE(crowd.pathPending(a));
    EXPECT_LT(glm::distance(crowd.position(a), vec3(10, 0, -1)), 0.6f);
    EXPECT_LT(glm::distance(crowd.position(b), vec3(-10, 0, 0)), 0.6f);
    EXPECT_LT(crowd.RemainingDistance(a), 0.6f);
    EXPECT_GT(minGap, 0.6f);  // they passed each other without overlapping much

    ASSERT_TRUE(crowd.Warp(a, {20, 0, 10}));
    EXPECT_LT(glm::distance(crowd.position(a), vec3(20, 0, 10)), 0.3f);
    EXPECT_FALSE(crowd.Warp(a, {0, 0, 0}));
    crowd.RemoveAgent(b);
    EXPECT_EQ(crowd.activeAgents(), 1);
}
