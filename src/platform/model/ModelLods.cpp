// Levels of detail for the models: meshoptimizer's simplifier over the model's own vertices, so a
// coarser level is only another list of triangles (the skinning, the colours and the vertex
// buffer stay as they are). The animals are built from separate closed parts (body, legs, ears,
// antlers) that the edge-collapsing simplifier cannot reduce at all. The clustering one ("sloppy")
// can, part by part: over the whole animal it would merge a thin leg into the body and the leg
// would vanish. A part too small to lose anything stays as it is. The simplifier reports how far
// the surface moved, which picks the level on screen.
#include <meshoptimizer.h>

#include <map>
#include <numeric>

#include "platform/model/Model.h"

namespace platform {

namespace {

// Each level: the share of the triangles it aims for and the most it may move the surface
// (a share of the model's size). The simplifier stops at whichever comes first.
struct LodStep {
    float share;
    float maxError;
};
constexpr LodStep kSteps[] = {{0.5f, 0.05f}, {0.15f, 0.15f}};
// A level to look at keeps at least this share of the model's surface.
constexpr float kKeptSurface = 0.8f;
// The far shadows' level: this share of the triangles.
constexpr float kShadowShare = 0.06f;
// A part of this many triangles or fewer (a box) is never reduced.
constexpr size_t kSmallPart = 12;
// A level that keeps more than this share of the one before is not worth a draw of its own.
constexpr float kWorthIt = 0.75f;

float Area(const Model& m, const std::vector<uint32_t>& triangles) {
    double area = 0;
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        const Vector3 a = m.vertices[triangles[k]].position, b = m.vertices[triangles[k + 1]].position,
                      c = m.vertices[triangles[k + 2]].position;
        area += 0.5 * glm::length(glm::cross(b - a, c - a));
    }
    return static_cast<float>(area);
}

}  // namespace

void Model::BuildLods() {
    lods.clear();
    lodIndices.clear();
    lodVertices.clear();
    if (indices.size() < 3 * 64 || vertices.empty()) return;
    const float* positions = &vertices[0].position.x;
    const size_t stride = sizeof(ModelVertex);
    // The files give each face its own corners (flat colours): welded by position, so that the
    // simplifier sees one surface and not a heap of separate triangles.
    std::vector<uint32_t> welded(indices.size());
    meshopt_generateShadowIndexBuffer(welded.data(), indices.data(), indices.size(), positions,
                                      vertices.size(), sizeof(float) * 3, stride);
    const float scale = meshopt_simplifyScale(positions, vertices.size(), stride);
    // The parts: triangles joined through shared (welded) corners.
    std::vector<uint32_t> parent(vertices.size());
    std::iota(parent.begin(), parent.end(), 0u);
    auto root = [&](uint32_t v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    for (size_t k = 0; k + 2 < welded.size(); k += 3) {
        parent[root(welded[k])] = root(welded[k + 1]);
        parent[root(welded[k + 1])] = root(welded[k + 2]);
    }
    std::map<uint32_t, std::vector<uint32_t>> parts;  // by root: ordered, the same every run
    for (size_t k = 0; k + 2 < welded.size(); k += 3)
        parts[root(welded[k])].insert(parts[root(welded[k])].end(), welded.begin() + static_cast<long>(k),
                                      welded.begin() + static_cast<long>(k + 3));
    size_t previous = indices.size();
    for (const LodStep& step : kSteps) {
        std::vector<uint32_t> out;
        float error = 0.f;
        for (const auto& [r, part] : parts) {
            if (part.size() <= kSmallPart * 3) {
                out.insert(out.end(), part.begin(), part.end());
                continue;
            }
            const size_t target = std::max<size_t>(
                static_cast<size_t>(static_cast<float>(part.size()) * step.share) / 3 * 3, 12);
            std::vector<uint32_t> less(part.size());
            float partError = 0.f;
            const size_t n =
                meshopt_simplifySloppy(less.data(), part.data(), part.size(), positions, vertices.size(),
                                       stride, target, step.maxError, &partError);
            if (n < 12) {  // a part is never lost
                out.insert(out.end(), part.begin(), part.end());
                continue;
            }
            out.insert(out.end(), less.begin(), less.begin() + static_cast<long>(n));
            error = std::max(error, partError);
        }
        AddLevel(out, error * scale, false, previous);
    }
    // The shadow of a far animal: the whole animal clustered at once (a thin leg may go, which
    // no one sees in a shadow a few pixels across).
    std::vector<uint32_t> out(welded.size());
    float error = 0.f;
    const size_t target = static_cast<size_t>(static_cast<float>(indices.size()) * kShadowShare) / 3 * 3;
    out.resize(meshopt_simplifySloppy(out.data(), welded.data(), welded.size(), positions, vertices.size(),
                                      stride, target, 1.f, &error));
    AddLevel(out, error * scale, true, previous);
}

void Model::AddLevel(const std::vector<uint32_t>& out, float error, bool shadowOnly, size_t& previous) {
    {
        const size_t n = out.size();
        if (n < 3 || static_cast<float>(n) > kWorthIt * static_cast<float>(previous)) return;
        // A level that lost much of the surface (a bird's wing folded into its body) shows as a
        // smaller animal the moment it switches: not one to look at.
        if (!shadowOnly && Area(*this, out) < kKeptSurface * Area(*this, indices)) return;
        // Each face gets corners of its own, lit by its own normal and coloured as its first
        // corner's face: the files' faces are flat, and corners shared between faces of another
        // colour or facing would smear and shade the whole animal differently.
        lods.push_back({lodIndices.size(), n, error, shadowOnly});
        for (size_t k = 0; k + 2 < n; k += 3) {
            ModelVertex v[3] = {vertices[out[k]], vertices[out[k + 1]], vertices[out[k + 2]]};
            Vector3 normal = glm::cross(v[1].position - v[0].position, v[2].position - v[0].position);
            normal = glm::length(normal) > 1e-12f ? glm::normalize(normal) : v[0].normal;
            const Color colour = v[0].color;
            for (ModelVertex& c : v) {
                c.normal = normal;
                c.color = colour;
                lodIndices.push_back(static_cast<uint32_t>(lodVertices.size()));
                lodVertices.push_back(c);
            }
        }
        previous = n;
    }
}

int Model::LodFor(float perUnit, float maxError) const {
    int chosen = -1;
    for (size_t i = 0; i < lods.size(); ++i)
        if (!lods[i].shadowOnly && lods[i].error * perUnit <= maxError) chosen = static_cast<int>(i);
    return chosen;
}

int Model::ShadowLod() const { return static_cast<int>(lods.size()) - 1; }

}  // namespace platform
