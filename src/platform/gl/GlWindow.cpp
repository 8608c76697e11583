/*
 * Runs one frame of an SDL window in two halves: PumpEvents turns SDL events into Input, and
 * Render turns the frame's widgets and cameras into GL drawing. StartRenderers has to succeed
 * before Render, which uses the scene, the UI renderer and the texture cache without checking
 * them. Both renderers borrow the one cache by raw pointer, and the text measurer borrows the UI
 * renderer, so teardown follows that order of borrowing. UiRenderList::Current() is the list that
 * carries a frame's widgets: Render appends to it, draws it last and empties it.
 */
#include "platform/gl/GlWindow.h"

#include "platform/gl/GlApi.h"

#include <vector>

#include "platform/gl/GlSceneRenderer.h"
#include "platform/gl/GlTextureCache.h"
#include "platform/gl/GlUiRenderer.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/UiRenderList.h"
#include "platform/render/WidgetPass.h"
#include "platform/ui/Text.h"

namespace platform::gl {

namespace {

// Letters, digits and function keys map by distance from the start of their run, so those runs in
// KeyCode must stay unbroken and in order: SDLK_c is 2 past SDLK_a and gives KeyCode::A + 2, which
// is C. A key with no mapping gives None.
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

}  // namespace

GlWindow::GlWindow() = default;  // here, where the renderers are complete types

GlWindow::~GlWindow() {
    // The measurer holds a raw pointer to the UI renderer, so it must be gone before ui_ is reset.
    Text::SetMeasure(nullptr);  // the font goes with the window
    // GL objects go before the context that owns them.
    ui_.reset();
    scene_.reset();
    // Last of the three, since the scene and UI renderers were given a raw pointer to this cache.
    textures_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::StartRenderers(std::string& error) {
    UpdateSize();
    textures_ = std::make_unique<GlTextureCache>();
    scene_ = std::make_unique<GlSceneRenderer>();
    // On failure here or below, what was already built stays in its members for the destructor to
    // release, and no text measurer is installed.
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

void GlWindow::AskForContext(int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

int GlWindow::ButtonIndex(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : 2;
}

bool GlWindow::PumpEvents() {
    Input::Feed::BeginFrame();
    BeforeEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_MOUSEWHEEL:
                Input::Feed::Scroll(e.wheel.preciseY);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // SDL repeats the down event while a key is held; dropping repeats leaves one
                // press per hold.
                if (e.key.repeat) break;
                KeyCode k = MapKey(e.key.keysym.sym);
                // Unmapped keys end here too; they do not reach OnEvent.
                if (k != KeyCode::None) Input::Feed::Key(k, e.type == SDL_KEYDOWN);
                break;
            }
            default:
                OnEvent(e);
                break;
        }
    }
    return open_;
}

void GlWindow::Render() {
    // Zeroed first, because the counts are added up during the frame and the camera count is
    // tested below.
    stats_ = RenderStats{};
    UpdateSize();
    // One walk of the widgets: world-space canvases go to the 3D pass, the rest after what the
    // frame added directly (the combat text), so they lie on top.
    std::vector<WorldUiBatch> world;
    AppendAllWidgets(UiRenderList::Current(), world);
    std::vector<int> shown;
    // A texture can be named by id or by object, so both are gathered. This and the loop below
    // must run before `world` is moved away.
    for (const UiCommand& c : UiRenderList::Current().commands()) {
        if (c.texture.renderTextureId) shown.push_back(c.texture.renderTextureId);
        if (c.texture.renderTexture) shown.push_back(c.texture.renderTexture->id());
    }
    for (const WorldUiBatch& b : world) {
        if (b.texture.renderTextureId) shown.push_back(b.texture.renderTextureId);
        if (b.texture.renderTexture) shown.push_back(b.texture.renderTexture->id());
    }
    scene_->SetWorldWidgets(std::move(world));
    scene_->SetShownTextures(std::move(shown));
    // Runs after the two setters above, so the cameras draw with this frame's widgets and shown
    // textures.
    scene_->RenderCameras(drawW_, drawH_, stats_);
    if (stats_.cameras == 0) {
        // Nothing looks at the world yet: a dark screen, not last frame's garbage.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawW_, drawH_);
        glClearColor(0.05f, 0.05f, 0.06f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Drawn after the cameras, or after the clear, so the UI covers the 3D picture.
    ui_->Draw(UiRenderList::Current(), drawW_, drawH_, stats_);
    stats_.textureBytes = textures_->Bytes();
    UiRenderList::Current().Clear();  // drawn; the next frame starts afresh
}

}  // namespace platform::gl
