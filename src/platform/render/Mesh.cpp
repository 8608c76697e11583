/*
 * Builds vertices and indices from a mesh description, and answers height queries on a terrain
 * grid. BuildMesh checks the description, lets one shape builder append to a MeshData, and ends
 * with a pass that settles the winding, so builders need not care about triangle order. The box,
 * sphere, disc and frustum builders offset their indices by the vertices already present and can
 * be chained; the terrain builder counts from zero and needs an empty mesh. A description that
 * fails the checks gives an empty mesh.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

// HeightAt and the terrain builder index heights without further checks, relying on this: at least
// one whole cell, and exactly one sample per grid point, stored row by row.
bool TerrainData::valid() const {
    return columns >= 2 && rows >= 2 && cellSize > 0.0f && std::isfinite(cellSize) &&
           heights.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
}

// Blends the four corners of the cell under the point. Points outside the grid take the height of
// the nearest edge.
float TerrainData::HeightAt(float x, float z) const {
    if (!valid()) return origin.y;
    float fx = Mathf::Clamp((x - origin.x) / cellSize, 0.0f, static_cast<float>(columns - 1));
    float fz = Mathf::Clamp((z - origin.z) / cellSize, 0.0f, static_cast<float>(rows - 1));
    // The cap keeps x0 + 1 inside the grid on the far edge. With 5 columns and fx = 4, x0 becomes
    // 3 and tx becomes 1, which yields the last sample exactly.
    int x0 = std::min(static_cast<int>(fx), columns - 2);
    int z0 = std::min(static_cast<int>(fz), rows - 2);
    float tx = fx - x0, tz = fz - z0;
    auto h = [&](int c, int r) { return heights[static_cast<size_t>(r) * columns + c]; };
    float a = Mathf::LerpUnclamped(h(x0, z0), h(x0 + 1, z0), tx);
    float b = Mathf::LerpUnclamped(h(x0, z0 + 1), h(x0 + 1, z0 + 1), tx);
    return origin.y + Mathf::LerpUnclamped(a, b, tz);
}

// Terrain is identified by address, so changing its heights in place leaves the key as it was.
// Other shapes are identified by kind, size to four significant digits, and the segment count
// before BuildMesh clamps it.
std::string MeshDesc::Key() const {
    char buf[128];
    if (kind == MeshKind::Terrain) {
        std::snprintf(buf, sizeof buf, "terrain:%p", static_cast<const void*>(terrain.get()));
    } else {
        std::snprintf(buf, sizeof buf, "%d:%.4g,%.4g,%.4g:%d", static_cast<int>(kind), size.x, size.y, size.z,
                      segments);
    }
    return buf;
}

// Half the diagonal of the bounding box, so it is measured from the middle of the extents. A 3 by
// 3 terrain with cells of 2 and heights spanning 2 gives 0.5 * sqrt(16 + 4 + 16) = 3.
float MeshDesc::BoundingRadius() const {
    if (kind == MeshKind::Terrain && terrain && terrain->valid()) {
        float ex = (terrain->columns - 1) * terrain->cellSize, ez = (terrain->rows - 1) * terrain->cellSize;
        auto [lo, hi] = std::minmax_element(terrain->heights.begin(), terrain->heights.end());
        float ey = *hi - *lo;
        return 0.5f * std::sqrt(ex * ex + ey * ey + ez * ez);
    }
    return 0.5f * glm::length(size);
}

namespace {

constexpr Color kWhite{1, 1, 1, 1};

void Push(MeshData& m, Vector3 p, Vector3 n, Vector2 uv, Color c = kWhite) {
    m.vertices.push_back(MeshVertex{p, n, uv, c});
}

// Orders every triangle so that (b - a) x (c - a) points along its vertices' normals: the
// shapes are written for clarity, and this keeps one winding for back-face culling.
void FixWinding(MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Normals can differ between corners on curved shapes, so their sum stands for the outward
        // side. Swapping two indices reverses the triangle; one without area gives 0 and is left
        // alone.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

void Box(MeshData& m, Vector3 s) {
    Vector3 h = s * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // u must not be parallel to n, or the cross product below would vanish; hence the y faces
        // use x instead. Every face gets its own four vertices so that its normals stay flat.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 v = glm::cross(n, u);
        auto base = static_cast<uint32_t>(m.vertices.size());
        for (int k = 0; k < 4; ++k) {
            float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
            float sv = (k >= 2) ? 1.0f : -1.0f;
            // The bracket is a corner of a cube reaching from -1 to 1, scaled per axis by the half
            // size. For n = (1, 0, 0) and k = 0 it is (1, -1, -1).
            Vector3 p = (n + u * su + v * sv) * h;
            Push(m, p, n, {su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A sphere whose lower and upper halves are pushed apart by `stretch` (a capsule when > 0). The
// equator ring is written twice, once per half, so the straight middle joins them.
void Sphere(MeshData& m, float r, float stretch, int seg) {
    // A quarter of the segments per half makes latitude steps match longitude steps: 24 segments
    // give 6 bands of 15 degrees.
    int half = std::max(2, seg / 4);
    auto base = static_cast<uint32_t>(m.vertices.size());
    int rows = 0;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i <= half; ++i, ++rows) {
            float lat = Mathf::PI * 0.5f *
                        (side == 0 ? static_cast<float>(i) / half - 1.0f : static_cast<float>(i) / half);
            float y = std::sin(lat), cr = std::cos(lat);
            float offset = side == 0 ? -stretch : stretch;
            // The first column is repeated at j == seg so that the texture's u can run up to 1 at
            // the seam.
            for (int j = 0; j <= seg; ++j) {
                float lon = 2.0f * Mathf::PI * j / seg;
                Vector3 n{cr * std::sin(lon), y, cr * std::cos(lon)};
                Push(m, n * r + Vector3{0, offset, 0}, n, {static_cast<float>(j) / seg, 0.5f + 0.5f * y});
            }
        }
    }
    auto at = [&](int i, int j) { return base + static_cast<uint32_t>(i * (seg + 1) + j); };
    for (int i = 0; i + 1 < rows; ++i) {
        if (i == half && stretch == 0.0f) continue;  // the two equator rings coincide
        for (int j = 0; j < seg; ++j)
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                               at(i + 1, j + 1), at(i, j + 1)});
    }
}

void Disc(MeshData& m, float r, float y, Vector3 n, int seg) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    Push(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= seg; ++j) {
        float a = 2.0f * Mathf::PI * j / seg;
        Push(m, {std::sin(a) * r, y, std::cos(a) * r}, n,
             {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    // As written the fan faces up; for a downward disc, FixWinding turns it over.
    for (int j = 0; j < seg; ++j) m.indices.insert(m.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
}

// A cylinder (topRadius == r) or cone (topRadius == 0) standing on its centre.
void Frustum(MeshData& m, float r, float topRadius, float h, int seg) {
    // Tilts the side normals to stand square on the surface. A cone with r = 1 and h = 2 gives
    // 0.5, and (1, 0.5) is perpendicular to the side's direction (-1, 2). The height must not be
    // zero, which BuildMesh ensures.
    float slope = (r - topRadius) / h;
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= seg; ++j) {
        float a = 2.0f * Mathf::PI * j / seg;
        Vector3 n = glm::normalize(Vector3{std::sin(a), slope, std::cos(a)});
        float u = static_cast<float>(j) / seg;
        Push(m, {std::sin(a) * r, -h * 0.5f, std::cos(a) * r}, n, {u, 0});
        Push(m, {std::sin(a) * topRadius, h * 0.5f, std::cos(a) * topRadius}, n, {u, 1});
    }
    for (int j = 0; j < seg; ++j) {
        uint32_t b0 = base + 2 * j, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // On a cone the top vertices share one point, so the second triangle would have no area.
        // They remain separate vertices because each carries its own normal.
        if (topRadius > 0.0f)
            m.indices.insert(m.indices.end(), {b0, t0, t1, b0, t1, b1});
        else
            m.indices.insert(m.indices.end(), {b0, t0, b1});
    }
    Disc(m, r, -h * 0.5f, {0, -1, 0}, seg);
    if (topRadius > 0.0f) Disc(m, topRadius, h * 0.5f, {0, 1, 0}, seg);
}

void Terrain(MeshData& m, const TerrainData& t) {
    // Clamping lets border vertices ask for neighbours beyond the grid when normals are computed.
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, t.columns - 1);
        r = std::clamp(r, 0, t.rows - 1);
        return t.heights[static_cast<size_t>(r) * t.columns + c];
    };
    auto [lo, hi] = std::minmax_element(t.heights.begin(), t.heights.end());
    // The floor avoids dividing by zero on flat ground, which then takes lowColor throughout.
    float range = std::max(1e-3f, *hi - *lo);
    m.vertices.reserve(t.heights.size());
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < t.columns; ++c) {
            float y = h(c, r);
            Vector3 n = glm::normalize(
                Vector3{h(c - 1, r) - h(c + 1, r), 2.0f * t.cellSize, h(c, r - 1) - h(c, r + 1)});
            float k = (y - *lo) / range;
            Color col = Color::Lerp(t.lowColor, t.highColor, k);
            // Steep ground reads as bare earth or rock; the band keeps gentle hills green.
            float steep = Mathf::Clamp01((0.92f - n.y) / 0.25f);
            // The blend starts at n.y = 0.92, about 23 degrees, and is complete at 0.67, about 48
            // degrees.
            col = Color::Lerp(col, t.slopeColor, steep);
            // Peaks are judged by height including the origin, unlike the low to high blend, which
            // uses the terrain's own range. Peak colour covers 85% on level ground and half that
            // on the steepest.
            if (y + t.origin.y > t.peakHeight)
                col = Color::Lerp(col, t.peakColor, 0.85f * (1.0f - steep * 0.5f));
            Vector3 p = t.origin + Vector3{c * t.cellSize, y, r * t.cellSize};
            Push(m, p, n, {static_cast<float>(c), static_cast<float>(r)}, col);
        }
    }
    // Each cell is cut along its (x+1, z)-(x, z+1) diagonal, the same as the collision surface.
    for (int r = 0; r + 1 < t.rows; ++r) {
        for (int c = 0; c + 1 < t.columns; ++c) {
            auto i00 = static_cast<uint32_t>(r * t.columns + c);
            uint32_t i10 = i00 + 1, i01 = i00 + t.columns, i11 = i01 + 1;
            m.indices.insert(m.indices.end(), {i00, i10, i01, i10, i11, i01});
        }
    }
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

MeshData BuildMesh(const MeshDesc& d) {
    MeshData m;
    int seg = std::clamp(d.segments, 3, 128);
    Vector3 s = d.size;
    // NaN would slip through the comparisons, hence the Finite test. Zero y or z is let through
    // because some shapes, such as the sphere, read only x.
    if (d.kind != MeshKind::Terrain && (!Finite(s) || s.x <= 0 || s.y < 0 || s.z < 0)) return m;
    switch (d.kind) {
        case MeshKind::Box:
            Box(m, s);
            break;
        case MeshKind::Sphere:
            Sphere(m, s.x * 0.5f, 0.0f, seg);
            break;
        case MeshKind::Capsule: {
            float r = s.x * 0.5f;
            // The height includes both caps: a size of 1 by 2 gives r = 0.5 and a stretch of 0.5,
            // so the top lies at 1. A height no greater than the diameter yields a plain sphere.
            Sphere(m, r, std::max(0.0f, s.y * 0.5f - r), seg);
            break;
        }
        case MeshKind::Cylinder:
            if (s.y > 0) Frustum(m, s.x * 0.5f, s.x * 0.5f, s.y, seg);
            break;
        case MeshKind::Cone:
            if (s.y > 0) Frustum(m, s.x * 0.5f, 0.0f, s.y, seg);
            break;
        case MeshKind::Quad: {
            // Facing -z, the quad is seen by a camera looking along +z.
            Vector3 n{0, 0, -1};
            Push(m, {-s.x * 0.5f, -s.y * 0.5f, 0}, n, {0, 0});
            Push(m, {s.x * 0.5f, -s.y * 0.5f, 0}, n, {1, 0});
            Push(m, {s.x * 0.5f, s.y * 0.5f, 0}, n, {1, 1});
            Push(m, {-s.x * 0.5f, s.y * 0.5f, 0}, n, {0, 1});
            m.indices = {0, 1, 2, 0, 2, 3};
            break;
        }
        case MeshKind::Terrain:
            if (d.terrain && d.terrain->valid()) Terrain(m, *d.terrain);
            break;
    }
    // Has to come last, since it reads the finished indices and normals.
    FixWinding(m);
    return m;
}

}  // namespace platform
