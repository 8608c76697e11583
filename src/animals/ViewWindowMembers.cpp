// The two members of the view-window procedure: how ground animals and birds draw their step and
// finish their target.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "animals/MyTools.h"
#include "animals/ViewWindow.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::Vector3;

ViewWindowResult ViewWindow::Ground(const ViewWindowInput& in, float minMoveLength, float maxMoveLength,
                                    bool min2) {
    // A long step only raises the lower bound: limits of 5 and 15 draw from 10 to 15 instead of 5
    // to 15.
    const float f = min2 ? 2.f : 1.f;
    ViewWindowResult r = Compute(
        in, Member::Ground, [&] { return platform::Random::Range(f * minMoveLength, maxMoveLength); },
        [](float m) { return m; });
    if (!r.error.empty()) platform::Log::Error(r.error);
    return r;
}

// Works on the signed angle between facing and target. Facing 350 with half width 40, a target at
// bearing 60 is 70 off, so it moves to 390, the same direction as 30.
platform::Vector2 ViewWindow::KeepInSector(const ViewWindowInput& in, platform::Vector2 target) {
    const platform::Vector2 c(in.centre.x, in.centre.z);
    const platform::Vector2 v = target - c;
    const float dist = glm::length(v);
    // A target on the centre has no bearing to turn; the negated test also catches NaN.
    if (!(dist > 0.f) || !std::isfinite(dist)) return target;
    // Bearing off the player's facing, in (-180, 180].
    float off = MyTools::Wrap(MyTools::Bearing(v) - in.PlayerYRotation);
    if (off > 180.f) off -= 360.f;
    // A negative half width counts as zero, which puts the target straight ahead of the player.
    const float limit = std::max(0.f, in.angleMovein);
    if (std::fabs(off) <= limit) return target;
    const float b = (in.PlayerYRotation + (off < 0.f ? -limit : limit)) * MyTools::PI / 180.f;
    return c + platform::Vector2(std::sin(b), std::cos(b)) * dist;
}

Vector3 ViewWindow::GroundTarget(const ViewWindowInput& in, float minMoveLength, float maxMoveLength,
                                 bool min2, platform::NavMeshAgent* agent, ViewWindowResult* result) {
    if (agent) agent->stoppingDistance = 2.f;
    ViewWindowResult r = Ground(in, minMoveLength, maxMoveLength, min2);
    r.target = KeepInSector(in, r.target);
    // Copied after the sector correction, so the caller sees the final target, while hitRange and
    // inrange still describe what Compute found.
    if (result) *result = r;
    platform::RaycastHit hit;
    // The plane point's y is world z. The ray reaches down to height -8000.
    if (platform::Physics::Raycast({r.target.x, 2000.f, r.target.y}, {0.f, -1.f, 0.f}, hit, 10000.f)) {
        return hit.point;
    }
    platform::Log::Error("在场景中跑出去了");
    return {2000.f, 2000.f, 2000.f};
}

Vector3 ViewWindow::Bird(const ViewWindowInput& in, float minflyLength, float maxflyLength, float height,
                         ViewWindowResult* result) {
    // For m = 0.8 the draw spans 0.4 to 1.2, and anything above 1 becomes 1.
    const ViewWindowResult r = Compute(
        in, Member::Bird, [&] { return platform::Random::Range(minflyLength, maxflyLength); },
        [](float m) { return std::clamp(platform::Random::Range(m - 0.4f, m + 0.4f), 0.f, 1.f); });
    if (!r.error.empty()) platform::Log::Error(r.error);
    if (result) *result = r;
    return {r.target.x, height, r.target.y};
}

}  // namespace game
