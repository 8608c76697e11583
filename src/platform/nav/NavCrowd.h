#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/nav/NavMesh.h"

namespace platform {

struct NavAgentParams {
    float radius = 0.5f;
    float height = 1.8f;
    float speed = 3.5f;
    float acceleration = 8.f;
};

// The moving agents on one NavMesh. Agents are numbered by slot; a slot is free again after
// RemoveAgent. Main thread only.
class NavCrowd {
public:
    NavCrowd(std::shared_ptr<NavMesh> mesh, int maxAgents);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }

    // -1 when the point is not on (or near) the mesh or the crowd is full.
    int AddAgent(glm::vec3 position, const NavAgentParams& params);
    int maxAgents() const;
    // Counts slots handed back; an agent that found no room waits for this to change.
    int freedSlots() const { return freedSlots_; }
    // AddAgent calls that found no room or no mesh under the point.
    int refusals() const { return refusals_; }
    void RemoveAgent(int agent);
    void SetParams(int agent, const NavAgentParams& params);
    // Move an agent to a new spot without walking; false when the spot is off the mesh.
    bool Warp(int agent, glm::vec3 position);

    // Asks for a path to `target`; false when the target is off the mesh or cannot be reached
    // from where the agent stands. The path itself is worked out during the next updates.
    bool SetTarget(int agent, glm::vec3 target);
    void Stop(int agent);  // keeps the agent where it is
    bool pathPending(int agent) const;
    // Length of the rest of the path; 0 with no target.
    float RemainingDistance(int agent) const;

    glm::vec3 position(int agent) const;
    glm::vec3 velocity(int agent) const;
    int activeAgents() const;

    void Update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<NavMesh> mesh_;
    int freedSlots_ = 0;
    int refusals_ = 0;
};

}  // namespace platform
