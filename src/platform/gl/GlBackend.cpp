#include "platform/gl/GlBackend.h"

#include "platform/gl/GlApi.h"
#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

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

namespace platform::gl {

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

class SdlGlBackend : public RenderBackend {
public:
    ~SdlGlBackend() override {
        Text::SetMeasure(nullptr);  // the font goes with the window
        // GL objects go before the context that owns them.
        ui_.reset();
        scene_.reset();
        textures_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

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
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display (") + SDL_GetError() + ")";
            return false;
        }
        sdlUp_ = true;
        // With no display SDL falls back to drivers that draw nowhere; a window nobody sees is
        // no use to a player, only to a screenshot.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !o.allowOffscreen) {
            error = "no display (only SDL's '" + driver + "' video driver is available)";
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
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
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        glewExperimental = GL_TRUE;
        GLenum ge = glewInit();
        // GLEW on a core context under Wayland/EGL reports "no GLX display" yet works.
        if (ge != GLEW_OK && ge != 4 /* GLEW_ERROR_NO_GLX_DISPLAY */) {
            error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(ge));
            return false;
        }
        glGetError();  // glewInit leaves an error behind on core contexts
        UpdateSize();
        textures_ = std::make_unique<GlTextureCache>();
        scene_ = std::make_unique<GlSceneRenderer>();
        if (!scene_->Init(textures_.get(), error)) return false;
        ui_ = std::make_unique<GlUiRenderer>();
        std::string fonts = Paths::AssetsPath() + "/fonts/";
        if (!ui_->Init(textures_.get(), {fonts + "DejaVuSans.ttf", fonts + "wqy-microhei.ttc"}, error))
            return false;
        // Labels wrap by the widths this font really draws.
        Text::SetMeasure([ui = ui_.get()](std::string_view s, const std::string&, int size) {
            return ui->MeasureText(s, static_cast<float>(size));
        });
        return true;
    }

    bool PumpEvents() override {
        Input::Feed::BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    open_ = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                 : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                       : 2;
                    Vector2 p = ToScreen(e.button.x, e.button.y);
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        Input::Feed::PointerDown(p, button);
                    else
                        Input::Feed::PointerUp(p, button);
                    break;
                }
                case SDL_MOUSEMOTION:
                    Input::Feed::PointerMove(ToScreen(e.motion.x, e.motion.y));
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
                    switch (e.window.event) {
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
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            UpdateSize();
                            break;
                        case SDL_WINDOWEVENT_CLOSE:
                            open_ = false;
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    break;
            }
        }
        return open_;
    }

    void Render() override {
        stats_ = RenderStats{};
        UpdateSize();
        // One walk of the widgets: world-space canvases go to the 3D pass, the rest after what the
        // frame added directly (the combat text), so they lie on top.
        std::vector<WorldUiBatch> world;
        AppendAllWidgets(UiRenderList::Current(), world);
        scene_->SetWorldWidgets(std::move(world));
        scene_->RenderCameras(drawW_, drawH_, stats_);
        if (stats_.cameras == 0) {
            // Nothing looks at the world yet: a dark screen, not last frame's garbage.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, drawW_, drawH_);
            glClearColor(0.05f, 0.05f, 0.06f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        ui_->Draw(UiRenderList::Current(), drawW_, drawH_, stats_);
        UiRenderList::Current().Clear();  // drawn; the next frame starts afresh
    }

    void Present() override { SDL_GL_SwapWindow(window_); }
    void Show() override { SDL_ShowWindow(window_); }

    bool SaveScreenshot(const std::string& path, std::string& error) override {
        std::vector<unsigned char> px(static_cast<size_t>(drawW_) * drawH_ * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, drawW_, drawH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window has no alpha to keep
        stbi_flip_vertically_on_write(1);
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (!stbi_write_png(path.c_str(), drawW_, drawH_, 4, px.data(), drawW_ * 4)) {
            error = "cannot write the screenshot to '" + path + "'";
            return false;
        }
        return true;
    }

    RenderStats stats() const override { return stats_; }

private:
    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        drawW_ = std::max(1, w);
        drawH_ = std::max(1, h);
        pixelScale_ = ww > 0 ? static_cast<float>(drawW_) / static_cast<float>(ww) : 1.0f;
        Screen::SetSize(drawW_, drawH_);
        Canvas::SetScreenSize(Vector2{static_cast<float>(drawW_), static_cast<float>(drawH_)});
    }
    // SDL reports window points from the top left; the game reads pixels from the bottom left.
    Vector2 ToScreen(int x, int y) const {
        return Vector2{static_cast<float>(x) * pixelScale_,
                       static_cast<float>(drawH_) - static_cast<float>(y) * pixelScale_};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlUp_ = false;
    bool open_ = true;
    int drawW_ = 1, drawH_ = 1;
    float pixelScale_ = 1.0f;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlSceneRenderer> scene_;
    std::unique_ptr<GlUiRenderer> ui_;
    RenderStats stats_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend() { return std::make_unique<SdlGlBackend>(); }

}  // namespace platform::gl
