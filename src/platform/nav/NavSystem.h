#pragma once

#include <memory>

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

namespace platform {

// The walkable mesh of the level in force and the crowd of agents on it. Main thread only.
class NavSystem {
public:
    // Replaces the mesh (nullptr: none); agents on the old one re-join on their next update. The
    // crowd on it holds `maxAgents` agents: the most the level can place.
    static void SetNavMesh(std::shared_ptr<NavMesh> mesh, int maxAgents = kDefaultMaxAgents);
    static constexpr int kDefaultMaxAgents = 64;
    static const std::shared_ptr<NavMesh>& navMesh();
    static NavCrowd* crowd();
    // Version of the mesh in force; agents compare it with the one they joined.
    static int generation();
    // Advances the crowd once per frame, whoever asks first.
    static void Tick(int frame, float dt);
    static void Clear() { SetNavMesh(nullptr); }
};

}  // namespace platform
