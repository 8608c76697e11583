#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace platform::gl {

class GlSceneRenderer;
class GlTextureCache;
class GlUiRenderer;

// What the desktop's window and the browser's canvas share: an SDL window with a GL context, the
// scene and UI renderers drawing into it, and the keys and wheel read from SDL's events. Each
// build brings the window, its context and its size (GlBackend.cpp, web/WebGlBackend.cpp), and
// the events it reads its own way (the pointer, the window's state).
class GlWindow : public RenderBackend {
public:
    GlWindow();
    ~GlWindow() override;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool PumpEvents() override;
    void Render() override;
    RenderStats stats() const override { return stats_; }

protected:
    // Once the window and its context are up: the renderers, and labels measured by their font.
    bool StartRenderers(std::string& error);
    // Reads the drawing buffer's size into drawW_/drawH_ (and tells the screen).
    virtual void UpdateSize() = 0;
    // Before the frame's events are read.
    virtual void BeforeEvents() {}
    // An event the shared part does not read (everything but the keys and the wheel).
    virtual void OnEvent(const SDL_Event& e) = 0;

    // Before the window is made: a double-buffered context of this profile and version, with a
    // 24-bit depth buffer.
    static void AskForContext(int profile, int major, int minor);
    // SDL's mouse buttons as the game's: 0 left, 1 right, 2 any other.
    static int ButtonIndex(Uint8 button);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlUp_ = false;  // SDL's video is up, and goes down with the window
    bool open_ = true;    // PumpEvents' answer
    int drawW_ = 1, drawH_ = 1;

private:
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlSceneRenderer> scene_;
    std::unique_ptr<GlUiRenderer> ui_;
    RenderStats stats_;
};

}  // namespace platform::gl
