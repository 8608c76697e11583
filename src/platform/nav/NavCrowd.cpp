/*
 * Moves agents over one navigation mesh with Detour's crowd simulation and addresses them by slot
 * number. AddAgent snaps a point to the mesh and hands out the slot, SetTarget proves that a full
 * path exists before it passes the request to the crowd, and Update advances the movement. Target
 * points are also kept in arrays indexed by the same slot, because RemainingDistance measures
 * towards them. A method given a slot that is not in use does nothing or answers with false or
 * zero.
 */
#include "platform/nav/NavCrowd.h"

#include <algorithm>
#include <cmath>

#include <DetourCrowd.h>

#include "platform/nav/NavMeshImpl.h"

namespace platform {

struct NavCrowd::Impl {
    dtCrowd* crowd = nullptr;
    int maxAgents = 0;
    std::vector<glm::vec3> targets;
    std::vector<bool> hasTarget;

    // A removed agent's record stays in Detour's pool, so the active flag, not the pointer, tells
    // whether the slot is in use. A slot that passes can also index targets and hasTarget, which
    // hold maxAgents entries.
    bool Valid(int i) const {
        if (i < 0 || i >= maxAgents) return false;
        const dtCrowdAgent* a = crowd->getAgent(i);
        return a && a->active;
    }
};

namespace {

// The ranges follow the clamped radius: 0.5 gives a collision range of 6 and a path range of 15,
// while a radius of 0 is raised to 0.05 and gives 0.6 and 1.5.
dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = std::max(0.05f, p.radius);
    d.height = std::max(0.1f, p.height);
    d.maxAcceleration = std::max(0.f, p.acceleration);
    d.maxSpeed = std::max(0.f, p.speed);
    d.collisionQueryRange = d.radius * 12.f;
    d.pathOptimizationRange = d.radius * 30.f;
    d.separationWeight = 2.f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // The avoidance set that the constructor fills in; filter 0 below is likewise the one whose
    // flags it sets.
    d.obstacleAvoidanceType = 3;
    d.queryFilterType = 0;
    return d;
}

}  // namespace

NavCrowd::NavCrowd(std::shared_ptr<NavMesh> mesh, int maxAgents)
    : impl_(std::make_unique<Impl>()), mesh_(std::move(mesh)) {
    impl_->maxAgents = std::max(1, maxAgents);
    impl_->crowd = dtAllocCrowd();
    // 3 is the largest agent radius the crowd expects; Detour sizes its proximity grid and search
    // boxes from it.
    impl_->crowd->init(impl_->maxAgents, 3.f, mesh_->impl().mesh);
    // Agents walk the same polygon flags as the mesh's own queries, so the path check in SetTarget
    // and the crowd's planning agree.
    impl_->crowd->getEditableFilter(0)->setIncludeFlags(mesh_->impl().filter.getIncludeFlags());
    // The usual high-quality avoidance setting for slot 3.
    dtObstacleAvoidanceParams ap = *impl_->crowd->getObstacleAvoidanceParams(0);
    ap.velBias = 0.5f;
    ap.adaptiveDivs = 7;
    ap.adaptiveRings = 3;
    ap.adaptiveDepth = 3;
    impl_->crowd->setObstacleAvoidanceParams(3, &ap);
    impl_->targets.assign(static_cast<size_t>(impl_->maxAgents), glm::vec3(0.f));
    impl_->hasTarget.assign(static_cast<size_t>(impl_->maxAgents), false);
}

NavCrowd::~NavCrowd() {
    // This body runs before the members are destroyed, so the mesh the crowd points to still
    // exists here.
    dtFreeCrowd(impl_->crowd);
}

int NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params) {
    glm::vec3 on;
    if (!mesh_->SamplePosition(position, 2.f, on)) {
        ++refusals_;
        return -1;
    }
    const dtCrowdAgentParams p = ToDetour(params);
    const float pos[3] = {on.x, on.y, on.z};
    const int i = impl_->crowd->addAgent(pos, &p);
    if (i < 0) {
        ++refusals_;
        return -1;
    }
    // The slot may have had an earlier agent, whose target must not carry over.
    impl_->hasTarget[static_cast<size_t>(i)] = false;
    return i;
}

int NavCrowd::maxAgents() const { return impl_->maxAgents; }

void NavCrowd::RemoveAgent(int agent) {
    if (!impl_->Valid(agent)) return;
    impl_->crowd->removeAgent(agent);
    impl_->hasTarget[static_cast<size_t>(agent)] = false;
    ++freedSlots_;
}

void NavCrowd::SetParams(int agent, const NavAgentParams& params) {
    if (!impl_->Valid(agent)) return;
    const dtCrowdAgentParams p = ToDetour(params);
    impl_->crowd->updateAgentParameters(agent, &p);
}

// Removes the agent and adds it again at the snapped point. The point is checked first, so a spot
// off the mesh leaves the agent and its target untouched. The parameters are copied by value
// because addAgent writes into the agent's record. freedSlots_ stays as it is, since the slot is
// taken again at once.
bool NavCrowd::Warp(int agent, glm::vec3 position) {
    if (!impl_->Valid(agent)) return false;
    glm::vec3 on;
    if (!mesh_->SamplePosition(position, 2.f, on)) return false;
    const dtCrowdAgentParams params = impl_->crowd->getAgent(agent)->params;
    impl_->crowd->removeAgent(agent);
    const float pos[3] = {on.x, on.y, on.z};
    // A freed slot is handed out again first, so the agent keeps its number.
    const int again = impl_->crowd->addAgent(pos, &params);
    impl_->hasTarget[static_cast<size_t>(agent)] = false;
    return again == agent;
}

bool NavCrowd::SetTarget(int agent, glm::vec3 target) {
    if (!impl_->Valid(agent)) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    auto& m = mesh_->impl();
    if (!m.Nearest(target, 2.f, ref, nearest)) return false;
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent);
    // Reachable means a complete path exists from where the agent stands.
    dtPolyRef startRef = a->corridor.getFirstPoly();
    if (!startRef) return false;
    std::vector<dtPolyRef> path(NavMesh::Impl::kMaxPath);
    int n = 0;
    m.query->findPath(startRef, ref, a->npos, nearest, &m.filter, path.data(), &n, NavMesh::Impl::kMaxPath);
    // findPath also answers with a partial path that ends at the polygon nearest the goal, so the
    // last polygon decides. A route longer than kMaxPath is cut short and refused too.
    if (n == 0 || path[static_cast<size_t>(n - 1)] != ref) return false;
    if (!impl_->crowd->requestMoveTarget(agent, ref, nearest)) return false;
    impl_->targets[static_cast<size_t>(agent)] = {nearest[0], nearest[1], nearest[2]};
    impl_->hasTarget[static_cast<size_t>(agent)] = true;
    return true;
}

void NavCrowd::Stop(int agent) {
    if (!impl_->Valid(agent)) return;
    impl_->crowd->resetMoveTarget(agent);
}

bool NavCrowd::pathPending(int agent) const {
    if (!impl_->Valid(agent)) return false;
    const unsigned char s = impl_->crowd->getAgent(agent)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Straightens the polygon corridor into corners and adds up the pieces in 3D. From (0,0,0) with
// corners (0,0,0), (3,0,4) and (3,0,10) the sum is 0 + 5 + 6 = 11; the first corner is the agent's
// own position and adds nothing.
float NavCrowd::RemainingDistance(int agent) const {
    if (!impl_->Valid(agent) || !impl_->hasTarget[static_cast<size_t>(agent)]) return 0.f;
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent);
    const glm::vec3 target = impl_->targets[static_cast<size_t>(agent)];
    auto& m = mesh_->impl();
    const int n = a->corridor.getPathCount();
    if (n == 0) return 0.f;
    std::vector<float> straight(NavMesh::Impl::kMaxPath * 3);
    int count = 0;
    const float end[3] = {target.x, target.y, target.z};
    m.query->findStraightPath(a->npos, end, a->corridor.getPath(), n, straight.data(), nullptr, nullptr,
                              &count, NavMesh::Impl::kMaxPath);
    float total = 0.f;
    glm::vec3 prev(a->npos[0], a->npos[1], a->npos[2]);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 p(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
        const glm::vec3 d = p - prev;
        total += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        prev = p;
    }
    return total;
}

glm::vec3 NavCrowd::position(int agent) const {
    if (!impl_->Valid(agent)) return glm::vec3(0.f);
    const float* p = impl_->crowd->getAgent(agent)->npos;
    return {p[0], p[1], p[2]};
}

glm::vec3 NavCrowd::velocity(int agent) const {
    if (!impl_->Valid(agent)) return glm::vec3(0.f);
    const float* v = impl_->crowd->getAgent(agent)->vel;
    return {v[0], v[1], v[2]};
}

int NavCrowd::activeAgents() const {
    int n = 0;
    for (int i = 0; i < impl_->maxAgents; ++i) n += impl_->Valid(i) ? 1 : 0;
    return n;
}

void NavCrowd::Update(float dt) {
    // A zero, negative or NaN step fails this test and leaves the crowd as it was.
    if (dt > 0.f) impl_->crowd->update(dt, nullptr);
}

}  // namespace platform
