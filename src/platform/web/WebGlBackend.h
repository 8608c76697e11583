#pragma once
#include <memory>

#include "platform/render/RenderBackend.h"

namespace platform::web {

// The browser's window: the page's canvas with a WebGL2 (OpenGL ES 3.0) context through SDL2,
// drawn by the same scene and UI renderers as the desktop. A finger or the mouse is pointer 0.
// The canvas follows the screen; opened with WindowOptions::resizable false it keeps width ×
// height as its drawing buffer, scaled to fit the page.
std::unique_ptr<RenderBackend> CreateWebGlBackend();

}  // namespace platform::web
