#pragma once
// Test helper: the area the triangles of a UI vertex list cover (each triple is one triangle).
#include <cmath>
#include <vector>

#include "platform/render/UiRenderList.h"

inline float Area(const std::vector<platform::UiVertex>& v) {
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        platform::Vector2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}
