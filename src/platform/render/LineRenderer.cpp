/*
 * Gives a line's points in world space, as a fresh copy that follows the current transform when
 * they are local.
 */
#include "platform/render/LineRenderer.h"

#include "platform/scene/GameObject.h"

namespace platform {

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

}  // namespace platform
