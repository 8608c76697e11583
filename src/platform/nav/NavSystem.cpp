/*
 * Holds the one mesh in force with its crowd and a counter that tells agents when both were
 * replaced. A slot is good only while the counter matches the one read at joining.
 */
#include "platform/nav/NavSystem.h"

namespace platform {

namespace {

struct State {
    std::shared_ptr<NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;
    int generation = 0;
    int lastFrame = -1;
};

State& S() {
    // Never destroyed: agents still alive at exit leave their crowd after statics go.
    static auto* s = new State();
    return *s;
}

}  // namespace

void NavSystem::SetNavMesh(std::shared_ptr<NavMesh> mesh, int maxAgents) {
    State& s = S();
    s.crowd.reset();
    s.mesh = std::move(mesh);
    if (s.mesh) s.crowd = std::make_unique<NavCrowd>(s.mesh, maxAgents);
    // Counts up for nullptr too, so clearing the mesh also invalidates joined agents.
    ++s.generation;
    // Lets the new crowd advance even in a frame the old one already used.
    s.lastFrame = -1;
}

const std::shared_ptr<NavMesh>& NavSystem::navMesh() {
    return S().mesh;
}

NavCrowd* NavSystem::crowd() {
    return S().crowd.get();
}

int NavSystem::generation() {
    return S().generation;
}

void NavSystem::Tick(int frame, float dt) {
    State& s = S();
    if (!s.crowd || frame == s.lastFrame) return;
    s.lastFrame = frame;
    s.crowd->Update(dt);
}

}  // namespace platform
