#include "platform/web/WebGlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/GlTextureCache.h"
#include "platform/gl/GlUiRenderer.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/render/Screen.h"
#include "platform/render/UiRenderList.h"
#include "platform/render/WidgetPass.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/web/PointerZero.h"
#include "platform/web/WebPage.h"

namespace platform::web {

namespace {

KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        default:
            return KeyCode::None;
    }
}

class WebGlBackend : public RenderBackend {
public:
    ~WebGlBackend() override {
        Text::SetMeasure(nullptr);
        ui_.reset();
        scene_.reset();
        textures_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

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
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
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
        UpdateSize();
        textures_ = std::make_unique<gl::GlTextureCache>();
        scene_ = std::make_unique<gl::GlSceneRenderer>();
        if (!scene_->Init(textures_.get(), error)) return false;
        ui_ = std::make_unique<gl::GlUiRenderer>();
        std::string fonts = Paths::AssetsPath() + "/fonts/";
        if (!ui_->Init(textures_.get(), {fonts + "DejaVuSans.ttf", fonts + "wqy-microhei.ttc"}, error))
            return false;
        Text::SetMeasure([ui = ui_.get()](std::string_view s, const std::string&, int size) {
            return ui->MeasureText(s, static_cast<float>(size));
        });
        return true;
    }

    bool PumpEvents() override {
        Input::Feed::BeginFrame();
        UpdateSize();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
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
                case SDL_MOUSEBUTTONUP: {
                    const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                       : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                             : 2;
                    pointer_.Mouse(
                        e.type == SDL_MOUSEBUTTONDOWN ? PointerZero::Phase::Down : PointerZero::Phase::Up,
                        button, FromCss(e.button.x, e.button.y), e.button.timestamp,
                        e.button.which == SDL_TOUCH_MOUSEID);
                    break;
                }
                case SDL_MOUSEMOTION:
                    pointer_.Mouse(PointerZero::Phase::Move, 0, FromCss(e.motion.x, e.motion.y),
                                   e.motion.timestamp, e.motion.which == SDL_TOUCH_MOUSEID);
                    break;
                case SDL_MOUSEWHEEL:
                    Input::Feed::Scroll(e.wheel.preciseY);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (e.key.repeat) break;
                    KeyCode k = MapKey(e.key.keysym.sym);
                    if (k != KeyCode::None) Input::Feed::Key(k, e.type == SDL_KEYDOWN);
                    break;
                }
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
        return true;  // a page is never closed from inside; it just stops calling
    }

    void Render() override {
        stats_ = RenderStats{};
        UpdateSize();
        std::vector<WorldUiBatch> world;
        AppendAllWidgets(UiRenderList::Current(), world);
        scene_->SetWorldWidgets(std::move(world));
        scene_->RenderCameras(drawW_, drawH_, stats_);
        if (stats_.cameras == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, drawW_, drawH_);
            glClearColor(0.05f, 0.05f, 0.06f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        ui_->Draw(UiRenderList::Current(), drawW_, drawH_, stats_);
        UiRenderList::Current().Clear();
    }

    // The browser shows the canvas when the frame's callback returns.
    void Present() override {}
    void Show() override {}

    bool SaveScreenshot(const std::string&, std::string& error) override {
        error = "in the browser the page takes screenshots (the canvas), not the game";
        return false;
    }

    RenderStats stats() const override { return stats_; }

private:
    void UpdateSize() {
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

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlUp_ = false;
    int drawW_ = 0, drawH_ = 0;
    double cssW_ = 0, cssH_ = 0;
    int windowW_ = 1, windowH_ = 1;
    int fixedW_ = 0, fixedH_ = 0;  // 0: the drawing buffer follows the screen
    PointerZero pointer_;
    std::unique_ptr<gl::GlTextureCache> textures_;
    std::unique_ptr<gl::GlSceneRenderer> scene_;
    std::unique_ptr<gl::GlUiRenderer> ui_;
    RenderStats stats_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateWebGlBackend() { return std::make_unique<WebGlBackend>(); }

}  // namespace platform::web
