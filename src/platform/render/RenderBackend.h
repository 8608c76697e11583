#pragma once
#include <cstddef>
#include <string>

namespace platform {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Trailscope";
    bool resizable = true;
    bool vsync = true;
    bool allowOffscreen = false;  // accept a display-less GL driver (screenshots)
};

struct RenderStats {
    int drawCalls = 0;    // all passes of the last frame: shadow, opaque, sky, transparent, UI
    int uiDrawCalls = 0;  // of them, the screen UI pass
    int triangles = 0;
    int cameras = 0;
    size_t textureBytes = 0;  // the images the renderer holds on the GPU (sprite atlas, textures)
};

// A window with a renderer behind it (SDL2 + OpenGL on the desktop, GLES on phones). The game
// never talks to it; the app's shell drives it around Engine::Frame.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // False with one line in `error` when there is no display or no usable GL context. The window
    // opens hidden: nothing is seen until Show(), so the player never meets a half-built frame.
    virtual bool Open(const WindowOptions& options, std::string& error) = 0;
    virtual void Show() = 0;
    // Feeds pointer, wheel and keys to Input and window focus/minimise to the engine's
    // notifications. Returns false once the window has been asked to close.
    virtual bool PumpEvents() = 0;
    // Draws every enabled camera (render textures first) and the UI draw list.
    virtual void Render() = 0;
    virtual void Present() = 0;
    // Writes what the last Render drew to a PNG file.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
    virtual RenderStats stats() const = 0;
};

}  // namespace platform
