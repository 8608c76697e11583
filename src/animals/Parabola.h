#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace game {

// How the preview line is drawn: plain vertex colour, alpha blended (source alpha, one minus source
// alpha), no culling, no depth writes; never saved with a scene.
struct LineMaterial {
    bool alphaBlend = true;
    bool cull = false;
    bool depthWrite = false;
    bool hidden = true;
};

// A falling trajectory preview from the object along its forward direction, for the renderer to
// draw as a line list each time the scene is drawn.
class Parabola : public platform::Component {
public:
    float gravity = 0.13f;
    float maxLength = 50.f;

    // Builds this frame's line: pairs of points (1-2, 3-4, ...) from the object's position.
    void OnRenderObject();
    const std::vector<platform::Vector3>& linePairs() const { return linePairs_; }
    static const LineMaterial& lineMaterial();

    // The sampled points for a start, forward direction and up direction.
    static std::vector<platform::Vector3> Sample(platform::Vector3 start, platform::Vector3 forward,
                                                 platform::Vector3 up, float gravity, float maxLength);

private:
    std::vector<platform::Vector3> linePairs_;
};

}  // namespace game
