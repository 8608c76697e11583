#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Registered.h"
#include "platform/scene/Component.h"

namespace platform {

// A polyline of fixed points (aim guides, debug plots), drawn as a camera-facing strip.
class LineRenderer : public Component, public Registered<LineRenderer> {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
    int positionCount() const { return static_cast<int>(positions.size()); }
    std::vector<Vector3> WorldPositions() const;
};

}  // namespace platform
