#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Registered.h"
#include "platform/scene/Component.h"

namespace platform {

// A ribbon behind a moving object (bullet trails): points older than `time` fade out.
class TrailRenderer : public Component, public Registered<TrailRenderer> {
public:
    struct Point {
        Vector3 position;
        float birth;  // game time
    };

    float time = 0.3f;
    float startWidth = 0.05f;
    float endWidth = 0.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points_.clear(); }
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }

    void LateUpdate() override;
    void OnDisable() override { Clear(); }

private:
    std::vector<Point> points_;
};

}  // namespace platform
