/*
 * Turns circles into flat-coloured triangles and passes each shape to the list in one AddTriangles
 * call, which applies the current clip and fade. Both shapes walk around the centre by angle and
 * join an inner and an outer boundary. Non-finite input is rejected first, and segment counts are
 * clamped before they size any loop or buffer.
 */
#include "platform/render/UiShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/UiRenderList.h"

namespace platform {

namespace {
bool Usable(float v) { return std::isfinite(v); }
}  // namespace

void UiShapes::AddRing(UiRenderList& list, Vector2 c, float r0, float r1, Color inner, Color outer,
                       int segments) {
    if (!Usable(c.x) || !Usable(c.y) || !Usable(r0) || !Usable(r1)) return;
    r0 = std::max(0.0f, r0);
    if (r1 <= r0) return;
    segments = std::clamp(segments, 8, 512);
    std::vector<UiVertex> tris;
    tris.reserve(static_cast<size_t>(segments) * 6);
    // Step `segments` is a full turn, so the last piece closes on the first, up to rounding.
    auto at = [&](int i, float r, Color col) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return UiVertex{{c.x + r * std::cos(a), c.y + r * std::sin(a)}, {0.5f, 0.5f}, col};
    };
    for (int i = 0; i < segments; ++i) {
        UiVertex a0 = at(i, r0, inner), a1 = at(i + 1, r0, inner);
        UiVertex b0 = at(i, r1, outer), b1 = at(i + 1, r1, outer);
        tris.insert(tris.end(), {a0, b0, b1});
        // In a disc both inner points fall on the centre, so this second triangle would have no
        // area.
        if (r0 > 0) tris.insert(tris.end(), {a0, b1, a1});
    }
    list.AddTriangles(tris);
}

void UiShapes::AddOutsideCircle(UiRenderList& list, const UiRect& r, Vector2 c, float radius, Color color,
                                int segments) {
    if (!Usable(c.x) || !Usable(c.y) || !Usable(radius) || r.width <= 0 || r.height <= 0) return;
    // A centre on the edge counts as outside too. From a strictly inner point, each ray leaves
    // through the boundary at a positive distance.
    if (c.x <= r.x || c.y <= r.y || c.x >= r.x + r.width || c.y >= r.y + r.height) return;
    radius = std::max(0.0f, radius);
    segments = std::clamp(segments, 8, 1024);
    // Angles of the even steps and of the four corners: between two neighbours the rectangle's
    // boundary is one straight edge, so the corners come out square.
    std::vector<float> angles;
    for (int i = 0; i < segments; ++i) angles.push_back(2.0f * Mathf::PI * static_cast<float>(i) / segments);
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (const Vector2& k : corners) {
        float a = std::atan2(k.y - c.y, k.x - c.x);
        // Brings atan2's negative angles into the same 0 to 2 pi range as the even steps, so
        // sorting works: -135 degrees becomes 225.
        if (a < 0) a += 2.0f * Mathf::PI;
        angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    auto edge = [&](float a, Vector2& onCircle, Vector2& onRect) {
        Vector2 d{std::cos(a), std::sin(a)};
        float t = 1e9f;
        // The nearest side the ray heads towards gives t. Near-zero components are skipped to
        // avoid dividing by almost nothing; a unit direction has at least one large component, so
        // t is always replaced.
        if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
        onRect = c + d * t;
        onCircle = c + d * std::min(radius, t);  // where the hole reaches past the edge, nothing to fill
    };
    std::vector<UiVertex> tris;
    tris.reserve(angles.size() * 6);
    for (size_t i = 0; i < angles.size(); ++i) {
        // The last wedge wraps round to the first angle plus a full turn, which closes the shape.
        float a0 = angles[i], a1 = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2.0f * Mathf::PI;
        // A corner can coincide with an even step, as at 45 degrees in a centred square with 128
        // segments; the empty wedge is skipped.
        if (a1 - a0 < 1e-6f) continue;
        Vector2 c0, e0, c1, e1;
        edge(a0, c0, e0);
        edge(a1, c1, e1);
        UiVertex v0{c0, {0, 0}, color}, v1{c1, {0, 0}, color}, w0{e0, {0, 0}, color}, w1{e1, {0, 0}, color};
        tris.insert(tris.end(), {v0, w0, w1, v0, w1, v1});
    }
    list.AddTriangles(tris);
}

}  // namespace platform
