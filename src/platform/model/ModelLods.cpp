// Levels of detail for the models: meshoptimizer's simplifier over the model's own vertices, so a
// coarser level is only another list of triangles (the skinning, the colours and the vertex
// buffer stay as they are). The animals are built from separate parts (body, legs, head), which
// the edge-collapsing simplifier cannot reduce at all; the clustering one ("sloppy") can, and
// reports how far the surface moved, which picks the level on screen.
#include <meshoptimizer.h>

#include "platform/model/Model.h"

namespace platform {

namespace {

// Each level: the share of the triangles it aims for and the most it may move the surface
// (a share of the model's size). The simplifier stops at whichever comes first.
struct LodStep {
    float share;
    float maxError;
};
constexpr LodStep kSteps[] = {{0.4f, 0.05f}, {0.1f, 0.15f}};
// A level that keeps more than this share of the one before is not worth a draw of its own.
constexpr float kWorthIt = 0.75f;

}  // namespace

void Model::BuildLods() {
    lods.clear();
    lodIndices.clear();
    if (indices.size() < 3 * 64 || vertices.empty()) return;
    const float* positions = &vertices[0].position.x;
    const size_t stride = sizeof(ModelVertex);
    // The files give each face its own corners (flat colours): welded by position, so that the
    // simplifier sees one surface and not a heap of separate triangles.
    std::vector<uint32_t> welded(indices.size());
    meshopt_generateShadowIndexBuffer(welded.data(), indices.data(), indices.size(), positions,
                                      vertices.size(), sizeof(float) * 3, stride);
    const float scale = meshopt_simplifyScale(positions, vertices.size(), stride);
    size_t previous = indices.size();
    for (const LodStep& step : kSteps) {
        const size_t target = static_cast<size_t>(static_cast<float>(indices.size()) * step.share) / 3 * 3;
        std::vector<uint32_t> out(welded.size());
        float error = 0.f;
        const size_t n = meshopt_simplifySloppy(out.data(), welded.data(), welded.size(), positions,
                                                vertices.size(), stride, target, step.maxError, &error);
        if (n < 3 || static_cast<float>(n) > kWorthIt * static_cast<float>(previous)) continue;
        out.resize(n);
        meshopt_optimizeVertexCache(out.data(), out.data(), n, vertices.size());
        lods.push_back({lodIndices.size(), n, error * scale});
        lodIndices.insert(lodIndices.end(), out.begin(), out.end());
        previous = n;
    }
}

int Model::LodFor(float perUnit, float maxError) const {
    int chosen = -1;
    for (size_t i = 0; i < lods.size(); ++i)
        if (lods[i].error * perUnit <= maxError) chosen = static_cast<int>(i);
    return chosen;
}

}  // namespace platform
