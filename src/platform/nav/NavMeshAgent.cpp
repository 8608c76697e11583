/*
 * Keeps one object in step with its slot in the crowd shared through NavSystem. Join obtains the
 * slot, and OnEnable, SetDestination, Warp and Update all go through it first, so an agent whose
 * mesh was replaced gets a new slot on its next use. Update then sends changed settings and stops
 * to the crowd, lets the crowd advance, and copies the resulting position and heading back to the
 * transform. The slot number means something only together with the generation it was joined
 * under.
 */
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

// Gives nullptr once the mesh has been replaced since the join, so a slot number from the old
// crowd is not used on the new one.
NavCrowd* CrowdFor(int generation) {
    return generation == NavSystem::generation() ? NavSystem::crowd() : nullptr;
}

NavAgentParams Params(const NavMeshAgent& a) {
    NavAgentParams p;
    p.speed = a.speed;
    p.acceleration = a.acceleration;
    p.radius = a.radius;
    p.height = a.height;
    return p;
}

}  // namespace

bool NavMeshAgent::Join() {
    if (slot_ >= 0 && CrowdFor(generation_)) return true;
    // A slot from a replaced mesh is just forgotten: its crowd went with that mesh.
    slot_ = -1;
    NavCrowd* crowd = NavSystem::crowd();
    if (!crowd) return false;
    const Refused now{NavSystem::generation(), crowd->freedSlots(), transform().position()};
    // The position is compared exactly, so an object that is being moved tries again on each call.
    if (refused_ && now.generation == refusedWith_.generation && now.freedSlots == refusedWith_.freedSlots &&
        now.position == refusedWith_.position)
        return false;
    slot_ = crowd->AddAgent(now.position, Params(*this));
    generation_ = now.generation;
    if (slot_ < 0) {
        // Warns on the first refusal in a row only; refused_ stays set until a join succeeds.
        if (!refused_) {
            const bool full = crowd->activeAgents() >= crowd->maxAgents();
            Log::Warning("nav agent " + gameObject()->name + ": " +
                         (full ? "the crowd is full (" + std::to_string(crowd->maxAgents()) + " agents)"
                               : std::string("no walkable mesh under it")) +
                         "; it waits for a change before trying again");
        }
        refused_ = true;
        refusedWith_ = now;
        return false;
    }
    refused_ = false;
    pushedSpeed_ = speed;
    pushedAcceleration_ = acceleration;
    pushedRadius_ = radius;
    pushedHeight_ = height;
    // If isStopped is already on, the mismatch makes the next Update stop the new slot.
    stoppedInCrowd_ = false;
    return slot_ >= 0;
}

// A repeated call, such as OnDestroy after OnDisable, finds slot_ at -1 and does nothing.
void NavMeshAgent::Leave() {
    if (NavCrowd* crowd = CrowdFor(generation_); crowd && slot_ >= 0) crowd->RemoveAgent(slot_);
    slot_ = -1;
}

void NavMeshAgent::PushParams() {
    if (speed == pushedSpeed_ && acceleration == pushedAcceleration_ && radius == pushedRadius_ &&
        height == pushedHeight_) {
        return;
    }
    if (NavCrowd* crowd = CrowdFor(generation_)) crowd->SetParams(slot_, Params(*this));
    pushedSpeed_ = speed;
    pushedAcceleration_ = acceleration;
    pushedRadius_ = radius;
    pushedHeight_ = height;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!Join()) return false;
    NavCrowd* crowd = CrowdFor(generation_);
    if (!crowd->SetTarget(slot_, target)) return false;
    destination_ = target;
    hasPath_ = true;
    arrived_ = false;
    // With isStopped on, this makes the next Update stop the agent again, now with the new
    // destination kept for resuming.
    stoppedInCrowd_ = false;
    return true;
}

bool NavMeshAgent::pathPending() const {
    NavCrowd* crowd = CrowdFor(generation_);
    return crowd && slot_ >= 0 && crowd->pathPending(slot_);
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* crowd = CrowdFor(generation_);
    if (!crowd || slot_ < 0 || !hasPath_) return 0.f;
    return crowd->RemainingDistance(slot_);
}

bool NavMeshAgent::isOnNavMesh() const {
    return slot_ >= 0 && CrowdFor(generation_) != nullptr;
}

Vector3 NavMeshAgent::velocity() const {
    NavCrowd* crowd = CrowdFor(generation_);
    return crowd && slot_ >= 0 ? crowd->velocity(slot_) : Vector3(0.f);
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    arrived_ = false;
    if (NavCrowd* crowd = CrowdFor(generation_); crowd && slot_ >= 0) crowd->Stop(slot_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!Join()) return false;
    if (!CrowdFor(generation_)->Warp(slot_, position)) return false;
    hasPath_ = false;
    // Reads the spot back from the crowd, so that the transform agrees with it rather than with
    // the argument.
    transform().SetPosition(CrowdFor(generation_)->position(slot_));
    return true;
}

void NavMeshAgent::OnEnable() {
    Join();
}

void NavMeshAgent::OnDisable() {
    Leave();
    hasPath_ = false;
}

void NavMeshAgent::OnDestroy() {
    Leave();
}

void NavMeshAgent::Update() {
    if (!Join()) return;
    NavCrowd* crowd = CrowdFor(generation_);
    PushParams();
    if (isStopped != stoppedInCrowd_) {
        if (isStopped) {
            crowd->Stop(slot_);
        } else if (hasPath_ && !arrived_) {
            crowd->SetTarget(slot_, destination_);
        }
        stoppedInCrowd_ = isStopped;
    }
    // The first agent to get here moves the whole crowd; what later agents push this frame counts
    // from the next step.
    NavSystem::Tick(Time::frameCount(), Time::deltaTime());

    // Stop short of the destination by the stopping distance. Braking starts a little before it
    // (half the braking distance), so the agent comes to rest just inside it: arrival checks read
    // "remaining distance below stopping distance".
    if (hasPath_ && !arrived_ && !isStopped && stoppingDistance > 0.f && !crowd->pathPending(slot_)) {
        const Vector3 v0 = crowd->velocity(slot_);
        const float v2 = v0.x * v0.x + v0.z * v0.z;
        // At speed 3.5 and acceleration 8 this is 12.25 / 16, about 0.77, so a stopping distance
        // of 2 stops the agent at about 2.38 left.
        const float braking = acceleration > 0.f ? v2 / (2.f * acceleration) : 0.f;
        if (crowd->RemainingDistance(slot_) - 0.5f * braking <= stoppingDistance) {
            crowd->Stop(slot_);
            arrived_ = true;
        }
    }

    Transform& t = transform();
    t.SetPosition(crowd->position(slot_));
    const Vector3 v = crowd->velocity(slot_);
    // Below 0.01 units per second the direction means little, so the object keeps its facing.
    if (v.x * v.x + v.z * v.z > 1e-4f) {
        const Vector3 e = t.eulerAngles();
        // Yaw 0 faces +z and 90 faces +x, hence x before z.
        const float want = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
        const float yaw = Mathf::MoveTowardsAngle(e.y, want, angularSpeed * Time::deltaTime());
        t.SetRotation(Euler(e.x, yaw, e.z));
    }
}

}  // namespace platform
