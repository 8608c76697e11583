#pragma once
#include "platform/math/Math.h"
#include "platform/render/Registered.h"
#include "platform/scene/Component.h"

namespace platform {

enum class FogMode { ExponentialSquared, Linear };

// The look of a level's surroundings: sky gradient, fog and ambient light.
struct Environment {
    Color skyTopColor{0.27f, 0.50f, 0.85f, 1};
    Color skyHorizonColor{0.72f, 0.84f, 0.95f, 1};
    Color skyGroundColor{0.40f, 0.42f, 0.38f, 1};
    bool fog = true;
    Color fogColor{0.72f, 0.84f, 0.95f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.006f;  // exponential squared
    float fogStart = 50.0f;     // linear: clear up to here, all fog from fogEnd on
    float fogEnd = 300.0f;
    Color ambientLight{0.28f, 0.30f, 0.34f, 1};
};

// Put on an object of a level scene to give that level its sky and fog; it leaves with the scene.
class RenderSettings : public Component, public Registered<RenderSettings> {
public:
    Environment environment;

    // The most recently created active settings, else the defaults.
    static Environment Current();
};

}  // namespace platform
