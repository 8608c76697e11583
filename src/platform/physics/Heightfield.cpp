#include "platform/physics/Heightfield.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool Heightfield::valid() const {
    // Written as a negated comparison so that a NaN cell size is refused too.
    if (columns < 2 || rows < 2 || !(cellSize > 0.f)) return false;
    if (heights.size() != static_cast<size_t>(rows) * static_cast<size_t>(columns)) return false;
    return std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
}

float Heightfield::minHeight() const {
    return heights.empty() ? 0.f : *std::min_element(heights.begin(), heights.end());
}

float Heightfield::maxHeight() const {
    return heights.empty() ? 0.f : *std::max_element(heights.begin(), heights.end());
}

bool Heightfield::HeightAt(float x, float z, float& y) const {
    // Only the grid's shape and the four samples around the point are checked: a query is called
    // hundreds of times while a level is dressed, and scanning every height each time cost more
    // than the dressing itself.
    if (columns < 2 || rows < 2 || !(cellSize > 0.f)) return false;
    if (heights.size() != static_cast<size_t>(rows) * static_cast<size_t>(columns)) return false;
    const float fx = (x - origin.x) / cellSize;
    const float fz = (z - origin.z) / cellSize;
    if (!(fx >= 0.f && fz >= 0.f && fx <= columns - 1 && fz <= rows - 1)) return false;
    const int i = std::min(static_cast<int>(fx), columns - 2);
    const int j = std::min(static_cast<int>(fz), rows - 2);
    const float u = fx - i, v = fz - j;
    const float h00 = Sample(i, j), h10 = Sample(i + 1, j), h01 = Sample(i, j + 1),
                h11 = Sample(i + 1, j + 1);
    // Same split as the collision shape: (i,j),(i,j+1),(i+1,j) and (i+1,j),(i,j+1),(i+1,j+1).
    if (!std::isfinite(h00) || !std::isfinite(h10) || !std::isfinite(h01) || !std::isfinite(h11))
        return false;
    if (u + v <= 1.f) {
        y = h00 + (h10 - h00) * u + (h01 - h00) * v;
    } else {
        y = h11 + (h01 - h11) * (1.f - u) + (h10 - h11) * (1.f - v);
    }
    y += origin.y;
    return true;
}

void Heightfield::Triangles(std::vector<float>& vertices, std::vector<int32_t>& indices) const {
    if (!valid()) return;
    // Appends to what the caller already has: 12 floats in `vertices` are 4 vertices, so the new
    // indices start at 4.
    const int32_t base = static_cast<int32_t>(vertices.size() / 3);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            vertices.push_back(origin.x + i * cellSize);
            vertices.push_back(origin.y + Sample(i, j));
            vertices.push_back(origin.z + j * cellSize);
        }
    }
    auto at = [&](int i, int j) { return base + j * columns + i; };
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < columns; ++i) {
            // Counter-clockwise seen from above (+y) so the faces point up.
            indices.insert(indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            indices.insert(indices.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    }
}

}  // namespace platform
