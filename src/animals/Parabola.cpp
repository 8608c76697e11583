#include "animals/Parabola.h"

#include "platform/scene/Transform.h"

namespace game {

using platform::Vector3;

const LineMaterial& Parabola::lineMaterial() {
    static const LineMaterial material;
    return material;
}

std::vector<Vector3> Parabola::Sample(Vector3 start, Vector3 forward, Vector3 up, float gravity,
                                      float maxLength) {
    // A line that never grows (no forward motion, no gravity) would never end: cap the point count.
    constexpr int kMaxPoints = 4096;
    std::vector<Vector3> points;
    const Vector3 f = forward * 0.2f;
    Vector3 p = start;
    float sum = 0.f;
    for (int n = 1; static_cast<int>(points.size()) < kMaxPoints; ++n) {
        points.push_back(p);
        if (sum >= maxLength) break;
        const Vector3 next = p + f - up * (gravity * static_cast<float>(n) * 0.1f);
        sum += platform::Distance(p, next);
        p = next;
    }
    return points;
}

void Parabola::OnRenderObject() {
    const platform::Transform& t = transform();
    std::vector<Vector3> points = Sample(t.position(), t.forward(), t.up(), gravity, maxLength);
    // Line-list pairs; an odd last point has no partner and is left out.
    linePairs_.assign(points.begin(), points.begin() + static_cast<long>(points.size() & ~size_t{1}));
}

}  // namespace game
