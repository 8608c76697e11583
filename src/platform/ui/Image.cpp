#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Image::SetFillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

namespace {
// Point on the boundary of the unit square seen from `c` at angle `a` (radians, 0 = +x, ccw).
Vector2 RayToSquare(Vector2 c, float a) {
    Vector2 d{std::cos(a), std::sin(a)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    Vector2 p = c + d * t;
    return glm::clamp(p, Vector2{0, 0}, Vector2{1, 1});
}

// A fan from `centre` sweeping `sweep` radians from `start` (sign gives the direction). Between
// consecutive points the boundary is one straight edge: the square's corners inside the sweep are
// added, so the shape is exact.
std::vector<Vector2> RadialFan(Vector2 centre, float start, float sweep) {
    std::vector<float> ts{0.0f, 1.0f};  // fractions of the sweep
    static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vector2& c : corners) {
        Vector2 d = c - centre;
        if (glm::length(d) < 1e-6f) continue;
        float a = std::atan2(d.y, d.x);
        // Signed angle from `start` along the sweep, in [0, 2pi).
        float rel = (a - start) * (sweep < 0 ? -1.0f : 1.0f);
        rel = std::fmod(std::fmod(rel, 2 * Mathf::PI) + 2 * Mathf::PI, 2 * Mathf::PI);
        float t = rel / std::fabs(sweep);
        if (t > 1e-5f && t < 1 - 1e-5f) ts.push_back(t);
    }
    std::sort(ts.begin(), ts.end());
    std::vector<Vector2> out{centre};
    for (float t : ts) out.push_back(RayToSquare(centre, start + sweep * t));
    return out;
}
}  // namespace

std::vector<Vector2> Image::FillFan() const {
    if (type != Type::Filled || fillAmount_ >= 1.0f) {
        if (type == Type::Filled && fillAmount_ <= 0) return {};
        return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    }
    const float f = fillAmount_;
    if (f <= 0) return {};
    const float pi = Mathf::PI;
    const float dir = fillClockwise ? -1.0f : 1.0f;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) return {{1 - f, 0}, {1 - f, 1}, {1, 1}, {1, 0}};
            return {{0, 0}, {0, 1}, {f, 1}, {f, 0}};
        case FillMethod::Vertical:
            if (fillOrigin == 1) return {{0, 1 - f}, {0, 1}, {1, 1}, {1, 1 - f}};
            return {{0, 0}, {0, f}, {1, f}, {1, 0}};
        case FillMethod::Radial90: {
            static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float starts[4] = {pi / 2, 0, -pi / 2, pi};  // clockwise start edges
            int o = std::clamp(fillOrigin, 0, 3);
            float start = fillClockwise ? starts[o] : starts[o] - pi / 2;
            return RadialFan(corners[o], start, dir * f * pi / 2);
        }
        case FillMethod::Radial180: {
            static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float starts[4] = {pi, pi / 2, 0, -pi / 2};
            int o = std::clamp(fillOrigin, 0, 3);
            float start = fillClockwise ? starts[o] : starts[o] - pi;
            return RadialFan(edges[o], start, dir * f * pi);
        }
        case FillMethod::Radial360: {
            static const float starts[4] = {-pi / 2, 0, pi / 2, pi};  // bottom, right, top, left
            int o = std::clamp(fillOrigin, 0, 3);
            return RadialFan({0.5f, 0.5f}, starts[o], dir * f * 2 * pi);
        }
    }
    return {};
}

}  // namespace platform
