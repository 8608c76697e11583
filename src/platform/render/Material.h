#pragma once
#include <string>

#include "platform/math/Math.h"

namespace platform {

// How a surface is shaded: a colour, an optional texture (a file under assets/sprites or
// assets/textures, by name), lit by the sun and ambient light or unlit, opaque or blended.
struct Material {
    Color color{1, 1, 1, 1};
    std::string texture;
    bool lit = true;
    bool transparent = false;
};

}  // namespace platform
