#pragma once
#include <memory>

#include "platform/render/RenderBackend.h"

namespace platform::gl {

// The desktop backend: an SDL2 window with an OpenGL 3.3 core context.
std::unique_ptr<RenderBackend> CreateGlBackend();

}  // namespace platform::gl
