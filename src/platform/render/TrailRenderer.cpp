/*
 * Drops points older than the trail's time on each LateUpdate, then, while emitting, records the
 * object's position as the newest point.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    points_.erase(
        std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.birth > time; }),
        points_.end());
    if (!emitting) return;
    Vector3 pos = transform().position();
    if (points_.empty() || Distance(points_.back().position, pos) >= minVertexDistance)
        points_.push_back(Point{pos, now});
    else
        points_.back() = Point{pos, points_.back().birth};
    constexpr size_t kMaxPoints = 512;
    // A call adds at most one point, so dropping the oldest one holds the cap.
    if (points_.size() > kMaxPoints) points_.erase(points_.begin());
}

}  // namespace platform
