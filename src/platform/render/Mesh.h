#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Quad, Terrain };

// A terrain's height grid and how it is coloured: by height from lowColor to highColor, steep
// slopes towards slopeColor, and peakColor above peakHeight (snow caps).
struct TerrainData {
    int columns = 0;  // samples along x
    int rows = 0;     // samples along z
    float cellSize = 1.0f;
    Vector3 origin{0, 0, 0};     // world position of sample (0, 0); its y is added to every height
    std::vector<float> heights;  // rows * columns, row by row
    Color lowColor{0.36f, 0.52f, 0.22f, 1};
    Color highColor{0.55f, 0.58f, 0.30f, 1};
    Color slopeColor{0.45f, 0.40f, 0.33f, 1};
    Color peakColor{0.95f, 0.96f, 0.98f, 1};
    float peakHeight = 1e9f;

    bool valid() const;
    float HeightAt(float x, float z) const;  // bilinear; clamped to the grid's edge
};

// What a mesh renderer draws: a procedural shape centred on its object, sized by `size`:
// box = full extents; sphere = diameter x; capsule, cylinder and cone = diameter x, height y;
// quad = x by y in the xy-plane facing -z; terrain = the grid in `terrain`.
struct MeshDesc {
    MeshKind kind = MeshKind::Box;
    Vector3 size{1, 1, 1};
    int segments = 16;
    std::shared_ptr<const TerrainData> terrain;

    // Two descriptions with the same key share one GPU mesh (and one instanced draw).
    std::string Key() const;
    float BoundingRadius() const;  // of the untransformed shape around its centre
};

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color;  // multiplied with the material colour (terrain colouring)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, clockwise seen from outside (left-handed)
};

// Builds the triangles of a description on the CPU; bad sizes give an empty mesh, never a crash.
MeshData BuildMesh(const MeshDesc& desc);

}  // namespace platform
