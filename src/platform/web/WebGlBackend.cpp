#include "platform/web/WebGlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/gl/GlWindow.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/web/PointerZero.h"
#include "platform/web/WebPage.h"

namespace platform::web {

namespace {

class WebGlBackend : public gl::GlWindow {
public:
    WebGlBackend() { drawW_ = drawH_ = 0; }  // the first UpdateSize always reads the canvas

    bool Open(const WindowOptions& o, std::string& error) override {
        WebPage::Install();
        // Fingers arrive as finger events only; SDL is not to copy them into mouse events.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no canvas (") + SDL_GetError() + ")";
            return false;
        }
        sdlUp_ = true;
        AskForContext(SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
        // Not resizable for SDL: the canvas follows the screen through FitCanvas, so SDL never
        // sets a size of its own over it. A window asked for as not resizable keeps its size as
        // the drawing buffer's (a replay's recorded screen).
        if (!o.resizable) {
            fixedW_ = std::max(1, o.width);
            fixedH_ = std::max(1, o.height);
        }
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, o.width,
                                   o.height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot use the canvas (") + SDL_GetError() + ")";
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no WebGL2 context (") + SDL_GetError() + ")";
            return false;
        }
        return StartRenderers(error);
    }

    // The browser shows the canvas when the frame's callback returns.
    void Present() override {}
    void Show() override {}

    bool SaveScreenshot(const std::string&, std::string& error) override {
        error = "in the browser the page takes screenshots (the canvas), not the game";
        return false;
    }

private:
    // A page is never closed from inside (it just stops calling), so open_ stays true.
    void BeforeEvents() override { UpdateSize(); }

    void OnEvent(const SDL_Event& e) override {
        switch (e.type) {
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                pointer_.Finger(e.type == SDL_FINGERDOWN ? PointerZero::Phase::Down
                                : e.type == SDL_FINGERUP ? PointerZero::Phase::Up
                                                         : PointerZero::Phase::Move,
                                e.tfinger.fingerId, FromFraction(e.tfinger.x, e.tfinger.y),
                                e.tfinger.timestamp);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                pointer_.Mouse(
                    e.type == SDL_MOUSEBUTTONDOWN ? PointerZero::Phase::Down : PointerZero::Phase::Up,
                    ButtonIndex(e.button.button), FromCss(e.button.x, e.button.y), e.button.timestamp,
                    e.button.which == SDL_TOUCH_MOUSEID);
                break;
            case SDL_MOUSEMOTION:
                pointer_.Mouse(PointerZero::Phase::Move, 0, FromCss(e.motion.x, e.motion.y),
                               e.motion.timestamp, e.motion.which == SDL_TOUCH_MOUSEID);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    Engine::Instance().SendApplicationFocus(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    pointer_.Cancel();  // its release will not come here
                    Engine::Instance().SendApplicationFocus(false);
                }
                break;
            default:
                break;
        }
    }

    void UpdateSize() override {
        int w = 1, h = 1;
        double cw = 1, ch = 1;
        WebPage::FitCanvas(fixedW_, fixedH_, w, h, cw, ch);
        if (w == drawW_ && h == drawH_ && cw == cssW_ && ch == cssH_) return;
        drawW_ = std::max(1, w);
        drawH_ = std::max(1, h);
        cssW_ = std::max(1.0, cw);
        cssH_ = std::max(1.0, ch);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        windowW_ = std::max(1, ww);
        windowH_ = std::max(1, wh);
        Screen::SetSize(drawW_, drawH_);
        Canvas::SetScreenSize(Vector2{static_cast<float>(drawW_), static_cast<float>(drawH_)});
    }

    // SDL reports mouse positions in its window's units (the canvas's CSS size when it was made,
    // scaled to the element); the game reads drawing-buffer pixels from the bottom left.
    Vector2 FromCss(int x, int y) const {
        const float sx = static_cast<float>(drawW_) / static_cast<float>(windowW_);
        const float sy = static_cast<float>(drawH_) / static_cast<float>(windowH_);
        return Vector2{static_cast<float>(x) * sx, static_cast<float>(drawH_) - static_cast<float>(y) * sy};
    }
    // Fingers come as fractions of the canvas.
    Vector2 FromFraction(float x, float y) const {
        return Vector2{std::clamp(x, 0.0f, 1.0f) * static_cast<float>(drawW_),
                       (1.0f - std::clamp(y, 0.0f, 1.0f)) * static_cast<float>(drawH_)};
    }

    double cssW_ = 0, cssH_ = 0;
    int windowW_ = 1, windowH_ = 1;
    int fixedW_ = 0, fixedH_ = 0;  // 0: the drawing buffer follows the screen
    PointerZero pointer_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateWebGlBackend() { return std::make_unique<WebGlBackend>(); }

}  // namespace platform::web
