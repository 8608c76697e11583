#pragma once

// Library objects behind NavMesh; included only by the navigation sources.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/vec3.hpp>

#include "platform/nav/NavMesh.h"

namespace platform {

struct NavMesh::Impl {
    static constexpr int kMaxPath = 512;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    bool Nearest(glm::vec3 p, float horizontal, dtPolyRef& ref, float* nearest) const {
        const float centre[3] = {p.x, p.y, p.z};
        const float extents[3] = {horizontal, 4.f, horizontal};
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(centre, extents, &filter, &ref, nearest)) || ref == 0)
            return false;
        // The search box is square; keep to the circle so "within d" means it.
        const float dx = nearest[0] - p.x, dz = nearest[2] - p.z;
        return dx * dx + dz * dz <= horizontal * horizontal;
    }
};

}  // namespace platform
