#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// Walks its object over the level's walkable mesh: towards a destination, around obstacles and
// other agents, turning the object to face where it goes at `angularSpeed`.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120.f;  // degrees per second
    float acceleration = 8.f;
    float stoppingDistance = 0.f;
    int avoidancePriority = 50;  // 0 most important .. 99 least; kept for the game to read
    float radius = 0.5f;
    float height = 2.f;

    // False when the point is off the mesh or cannot be reached from where the agent stands (or the
    // agent itself is not on the mesh); the old destination then stays.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const;
    // Distance left along the path; 0 without a path.
    float remainingDistance() const;
    bool isOnNavMesh() const;
    Vector3 velocity() const;
    // Drops the path and stops where it is.
    void ResetPath();
    bool isStopped = false;  // true: keeps the path but does not move
    // Puts the agent on another spot of the mesh without walking there.
    bool Warp(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool Join();
    void Leave();
    void PushParams();

    int slot_ = -1;
    int generation_ = -1;
    // After a refused join: what it was tried with. The next try waits until the mesh, the
    // crowd's free slots or the agent's spot has changed, instead of asking every frame.
    struct Refused {
        int generation = -1;
        int freedSlots = -1;
        Vector3 position{0.f};
    };
    bool refused_ = false;
    Refused refusedWith_;
    Vector3 destination_{0.f};
    bool hasPath_ = false;
    bool arrived_ = false;
    bool stoppedInCrowd_ = false;
    float pushedSpeed_ = -1.f, pushedAcceleration_ = -1.f, pushedRadius_ = -1.f, pushedHeight_ = -1.f;
};

}  // namespace platform
