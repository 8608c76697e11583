#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

// A regular grid of terrain heights: `columns` samples along x, `rows` along z, `cellSize` apart,
// the first sample at `origin` (its y is added to every height). Shared by collision, navigation
// and the renderer, which all cut each cell the same way (see Triangles).
struct Heightfield {
    int columns = 0;
    int rows = 0;
    float cellSize = 1.f;
    glm::vec3 origin{0.f};
    std::vector<float> heights;  // rows * columns, row by row (z major)

    bool valid() const;
    float Sample(int column, int row) const { return heights[static_cast<size_t>(row) * columns + column]; }
    float minHeight() const;
    float maxHeight() const;
    glm::vec3 extent() const { return {(columns - 1) * cellSize, 0.f, (rows - 1) * cellSize}; }
    // Height of the surface at a world (x, z); false outside the grid.
    bool HeightAt(float x, float z, float& y) const;
    // World-space triangles of the surface; each cell is split along its (x+1, z)-(x, z+1) diagonal.
    void Triangles(std::vector<float>& vertices, std::vector<int32_t>& indices) const;
};

}  // namespace platform
