/*
 * Builds meshes from descriptions and inspects the vertex and index arrays directly, without a
 * render fixture. A usable description must give whole triangles with valid indices and unit
 * normals, wound so that their cross product points outwards, or upwards for terrain. A
 * description that cannot be built gives an empty mesh rather than an error, so callers can tell
 * by the empty index list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/render/Mesh.h"

using namespace platform;

namespace {
void ExpectSoundTriangles(const MeshData& m, const char* what) {
    // The loops below would pass on an empty mesh without checking a thing, so emptiness has to
    // fail first.
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << what;
}
}  // namespace

TEST(MeshTest, ShapesAreClosedOutwardFacingAndSized) {
    struct Case {
        MeshKind kind;
        Vector3 size;
        Vector3 halfExtent;  // expected bounds
    };
    const Case cases[] = {
        {MeshKind::Box, {2, 4, 6}, {1, 2, 3}},
        {MeshKind::Sphere, {2, 2, 2}, {1, 1, 1}},
        {MeshKind::Capsule, {1, 3, 1}, {0.5f, 1.5f, 0.5f}},
        {MeshKind::Cylinder, {2, 5, 2}, {1, 2.5f, 1}},
        {MeshKind::Cone, {3, 6, 3}, {1.5f, 3, 1.5f}},
    };
    for (const Case& c : cases) {
        MeshDesc d;
        d.kind = c.kind;
        d.size = c.size;
        // Sixteen divides by 4, so a ring that starts on one axis has vertices on all four sides.
        // With 15, the far side of a unit circle would reach only cos 12 degrees, about 0.978, and
        // fail the bounds check.
        d.segments = 16;
        MeshData m = BuildMesh(d);
        std::string what = d.Key();
        ExpectSoundTriangles(m, what.c_str());
        // The bounds start inside out, so the first vertex sets both of them.
        Vector3 lo{1e9f}, hi{-1e9f};
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(hi[k], c.halfExtent[k], 1e-3f) << what << " axis " << k;
            EXPECT_NEAR(lo[k], -c.halfExtent[k], 1e-3f) << what << " axis " << k;
        }
        // Convex shapes around their centre: every real triangle faces away from it, in one
        // winding ((b - a) x (c - a) outwards).
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    e = m.vertices[m.indices[i + 2]].position;
            Vector3 n = glm::cross(b - a, e - a);
            if (glm::length(n) < 1e-6f) continue;  // the poles' degenerate slivers
            EXPECT_GT(glm::dot(n, (a + b + e) / 3.0f), 0) << what << " triangle " << i / 3;
        }
        // Only too small a radius fails, as it would leave corners outside. For the box it must
        // reach the square root of 1 + 4 + 9, about 3.74.
        EXPECT_GE(d.BoundingRadius(), glm::length(c.halfExtent) - 1e-3f) << what;
    }
}

TEST(MeshTest, TerrainFollowsTheGridAndColoursBySlopeAndHeight) {
    auto t = std::make_shared<TerrainData>();
    t->columns = 4;
    t->rows = 3;
    t->cellSize = 2;
    t->origin = {10, 1, 20};
    // Samples run row by row, four to a row, so index 6 is column 2 of row 1, at x = 10 + 2 x 2 =
    // 14 and z = 20 + 2 = 22. Halfway from column 1 the height is (0 + 8) / 2 + 1 = 5.
    t->heights = {0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0};
    t->peakHeight = 5;
    EXPECT_FLOAT_EQ(t->HeightAt(14, 22), 9.0f);  // the peak sample, origin y added
    EXPECT_FLOAT_EQ(t->HeightAt(13, 22), 5.0f);  // halfway to it
    EXPECT_FLOAT_EQ(t->HeightAt(-100, -100), 1.0f);
    MeshDesc d;
    d.kind = MeshKind::Terrain;
    d.terrain = t;
    MeshData m = BuildMesh(d);
    ExpectSoundTriangles(m, "terrain");
    EXPECT_EQ(m.vertices.size(), 12u);
    // The grid has 3 x 2 cells with two triangles each, which makes 36 indices.
    EXPECT_EQ(m.indices.size(), 3u * 2 * 3 * 2);
    EXPECT_EQ(m.vertices[6].position, Vector3(14, 9, 22));
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                c = m.vertices[m.indices[i + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0);  // facing up
    }
    // Flat low ground keeps the low colour; the peak turns to snow.
    EXPECT_EQ(m.vertices[0].color, t->lowColor);
    EXPECT_GT(m.vertices[6].color.b, 0.8f);
    // Two terrains never share a mesh key.
    MeshDesc other = d;
    // The copy has equal contents, so a key built from the values alone would fail here.
    other.terrain = std::make_shared<TerrainData>(*t);
    EXPECT_NE(d.Key(), other.Key());
}

TEST(MeshTest, BadDescriptionsGiveEmptyMeshes) {
    MeshDesc d;
    for (Vector3 s : {Vector3{0, 1, 1}, Vector3{-1, 1, 1}, Vector3{NAN, 1, 1}, Vector3{INFINITY, 1, 1}}) {
        d.size = s;
        EXPECT_TRUE(BuildMesh(d).indices.empty());
    }
    d.kind = MeshKind::Terrain;
    EXPECT_TRUE(BuildMesh(d).indices.empty());  // no grid
    auto t = std::make_shared<TerrainData>();
    t->columns = 5;
    t->rows = 5;
    t->heights.resize(7);  // too few samples for the grid
    d.terrain = t;
    EXPECT_TRUE(BuildMesh(d).indices.empty());
    // A height query must also cope with the short array: 25 samples are needed and 7 exist, so it
    // answers 0.
    EXPECT_FLOAT_EQ(t->HeightAt(1, 1), 0.0f);
    d.kind = MeshKind::Sphere;
    // The size is still infinite from the loop above. Left so, the sphere would come out empty and
    // pass the vertex limit without testing the clamp.
    d.size = {1, 1, 1};
    d.segments = 1 << 30;  // clamped, not a billion vertices
    EXPECT_LT(BuildMesh(d).vertices.size(), 40000u);
}
