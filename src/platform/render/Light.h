#pragma once
#include "platform/math/Math.h"
#include "platform/render/Registered.h"
#include "platform/scene/Component.h"

namespace platform {

enum class LightType { Directional, Point };

// A light; a directional one shines along its transform's forward. The renderer uses the
// brightest directional light as the sun (with the shadow map) and up to four point lights.
class Light : public Component, public Registered<Light> {
public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights
    bool shadows = true;  // directional lights

    bool isLit() const;  // enabled on an active object with some intensity
};

}  // namespace platform
