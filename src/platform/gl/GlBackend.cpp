/*
 * Opens a hidden SDL window with an OpenGL 3.3 core context, passes its events on to the input,
 * engine and screen code, and can save the back buffer as a PNG. Open works in stages that each
 * need the one before: video driver, window, context, GL entry points, renderers. The first stage
 * to fail fills in the error and ends it. UpdateSize records the drawable size and pixel scale
 * that screenshots and pointer positions are then worked out from. A quit or close event only
 * clears open_; it destroys nothing itself.
 */
#include "platform/gl/GlBackend.h"

#include <SDL.h>
#include <stb/stb_image_write.h>
#include "platform/gl/GlApi.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/gl/GlWindow.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"

namespace platform::gl {

namespace {

class SdlGlBackend : public GlWindow {
public:
    bool Open(const WindowOptions& o, std::string& error) override {
        // Probing for a display prints noise of its own (Wayland's client library); with neither
        // X11 nor Wayland named there is nothing to find, so say so at once.
        bool named =
            std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
        if (!named) {
            if (!o.allowOffscreen) {
                error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
                return false;
            }
            // Has to come before SDL_InitSubSystem, which is where SDL picks its driver.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display (") + SDL_GetError() + ")";
            return false;
        }
        // Noted before the checks below, so that a later failure still leaves a record that SDL's
        // video part was started.
        sdlUp_ = true;
        // With no display SDL falls back to drivers that draw nowhere; a window nobody sees is
        // no use to a player, only to a screenshot.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !o.allowOffscreen) {
            error = "no display (only SDL's '" + driver + "' video driver is available)";
            return false;
        }
        // SDL applies context attributes when it creates the window, so they are asked for first.
        AskForContext(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
        // The window stays hidden until Show. With high DPI allowed, the drawable can have more
        // pixels than the window has points, which is what pixelScale_ accounts for.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI |
                       (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
        if (!window_) {
            error = std::string("cannot open a window (") + SDL_GetError() + ")";
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
            return false;
        }
        // The interval belongs to the current context, and SDL_GL_CreateContext has just made this
        // one current. 1 waits for the display's refresh, 0 swaps at once.
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        // Must be set before glewInit: it makes GLEW load entry points that a core context does
        // not announce in the old extension string.
        glewExperimental = GL_TRUE;
        GLenum ge = glewInit();
        // GLEW on a core context under Wayland/EGL reports "no GLX display" yet works.
        if (ge != GLEW_OK && ge != 4 /* GLEW_ERROR_NO_GLX_DISPLAY */) {
            error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(ge));
            return false;
        }
        glGetError();  // glewInit leaves an error behind on core contexts
        // Comes last because GL functions can only be called once GLEW has loaded them.
        return StartRenderers(error);
    }

    void Present() override { SDL_GL_SwapWindow(window_); }
    void Show() override { SDL_ShowWindow(window_); }

    bool SaveScreenshot(const std::string& path, std::string& error) override {
        // Four bytes a pixel, so 1280 x 720 takes 3,686,400 bytes.
        std::vector<unsigned char> px(static_cast<size_t>(drawW_) * drawH_ * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Reads the frame before it is presented. After a swap the back buffer's contents are
        // undefined, so a screenshot belongs between drawing and Present.
        glReadBuffer(GL_BACK);
        // Rows are read without padding, to match the drawW_ * 4 stride given to the PNG writer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, drawW_, drawH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window has no alpha to keep
        // GL returns the bottom row first and PNG starts at the top. This is a global stb setting
        // and stays on for later writes.
        stbi_flip_vertically_on_write(1);
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        // A failure here is not reported on its own; the write below then fails and sets the
        // error.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (!stbi_write_png(path.c_str(), drawW_, drawH_, 4, px.data(), drawW_ * 4)) {
            error = "cannot write the screenshot to '" + path + "'";
            return false;
        }
        return true;
    }

private:
    void OnEvent(const SDL_Event& e) override {
        switch (e.type) {
            case SDL_QUIT:
                open_ = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                Vector2 p = ToScreen(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    Input::Feed::PointerDown(p, ButtonIndex(e.button.button));
                else
                    Input::Feed::PointerUp(p, ButtonIndex(e.button.button));
                break;
            }
            case SDL_MOUSEMOTION:
                Input::Feed::PointerMove(ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(e.window.event);
                break;
            default:
                break;
        }
    }

    void OnWindowEvent(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Engine::Instance().SendApplicationFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Engine::Instance().SendApplicationFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                Engine::Instance().SendApplicationPause(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                Engine::Instance().SendApplicationPause(false);
                break;
            // SDL sends this for size changes made by the program as well as by the user, unlike
            // the plain resized event.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateSize();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                open_ = false;
                break;
            default:
                break;
        }
    }

    void UpdateSize() override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // At least one pixel each way, so that no user of the size meets a zero.
        drawW_ = std::max(1, w);
        drawH_ = std::max(1, h);
        // A 1600 pixel drawable in an 800 point window gives 2. A window of zero width falls back
        // to 1.
        pixelScale_ = ww > 0 ? static_cast<float>(drawW_) / static_cast<float>(ww) : 1.0f;
        Screen::SetSize(drawW_, drawH_);
        Canvas::SetScreenSize(Vector2{static_cast<float>(drawW_), static_cast<float>(drawH_)});
    }
    // SDL reports window points from the top left; the game reads pixels from the bottom left.
    Vector2 ToScreen(int x, int y) const {
        // With a scale of 2 and a drawable 1200 pixels high, the point (10, 100) becomes (20,
        // 1000).
        return Vector2{static_cast<float>(x) * pixelScale_,
                       static_cast<float>(drawH_) - static_cast<float>(y) * pixelScale_};
    }

    float pixelScale_ = 1.0f;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend() { return std::make_unique<SdlGlBackend>(); }

}  // namespace platform::gl
