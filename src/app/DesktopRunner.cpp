#include "app/DesktopRunner.h"

#include "battle/BattleStart.h"
#include "core/GameManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "animals/MyBloodUI.h"
#include "content/LevelDresser.h"
#include "content/LevelScenes.h"
#include "content/MenuCamera.h"
#include "content/ScreenContent.h"
#include "data/SaveData.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

#if TRAILSCOPE_HAVE_GL
#include "platform/gl/GlBackend.h"
#endif

namespace app {

namespace {
#if TRAILSCOPE_HAVE_GL
int CurrentLevel(int asked) {
    if (asked > 0) return asked;
    try {
        return std::max(1, game::SaveData::Instance().CompleteLevel + 1);
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("desktop: no save record, showing level 1 (") + e.what() + ")");
        return 1;
    }
}
#endif
}  // namespace

bool DesktopAvailable(std::string& why) {
#if !TRAILSCOPE_HAVE_GL
    why = "trailscope: this build has no desktop window (SDL2/GLEW missing); run with --headless";
    return false;
#else
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        return true;
    why =
        "trailscope: cannot open the game window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
        "run "
        "with --headless";
    return false;
#endif
}

int RunDesktop(const DesktopOptions& o) {
#if !TRAILSCOPE_HAVE_GL
    (void)o;
    std::cerr << "trailscope: this build has no desktop window (SDL2/GLEW missing); run with --headless\n";
    return 3;
#else
    using namespace platform;
    using Clock = std::chrono::steady_clock;
    auto backend = gl::CreateGlBackend();
    WindowOptions wo;
    wo.width = std::clamp(o.width, 64, 8192);
    wo.height = std::clamp(o.height, 64, 8192);
    wo.vsync = o.screenshot.empty();
    wo.allowOffscreen = !o.screenshot.empty();
    std::string error;
    if (!backend->Open(wo, error)) {
        std::cerr << "trailscope: cannot open the game window: " << error << "; run with --headless\n";
        return 3;
    }

    content::EnsureMenuCamera();
    auto* dresser = GameObject::FindObjectOfType<content::LevelDresser>();
    if (!dresser)
        dresser = GameObject::CreateIn(SceneManager::PersistentScene(), "Level Dresser")
                      ->AddComponent<content::LevelDresser>();

    // A level asked for on the command line replaces the one the level page loaded.
    auto& engine = Engine::Instance();
    if (o.level > 0 && o.level != game::GameManager::Instance().nowLevel &&
        !content::ShowLevel(o.level, error)) {
        std::cerr << "trailscope: " << error << "\n";
        engine.Reset();
        backend.reset();
        return 2;
    }
    if (!o.demo.empty()) content::ScreenDemoStart(o.demo);
    const bool fixedStep = !o.screenshot.empty();  // screenshots come out the same every run
    long frame = 0;                                // frames shown
    bool asked = false, shown = false;
    int waited = 0;
    double busySeconds = 0;
    RenderStats last;
    auto prev = Clock::now();
    bool ok = true;
    while (backend->PumpEvents()) {
        auto start = Clock::now();
        float dt = fixedStep ? 1.0f / 60.0f : std::chrono::duration<float>(start - prev).count();
        prev = start;
        engine.Frame(dt);
        // Nothing has loaded a level yet: load the player's level. The window shows that level or
        // none: a scene that fails to load ends the run naming its file, never a stand-in world.
        if (!asked && !SceneManager::LevelScene()) {
            int level = CurrentLevel(o.level);
            game::GameManager::Instance().SetNowLevel(level);
            if (!SceneManager::LoadScene(content::LevelSceneName(level), error)) {
                std::cerr << "trailscope: " << error << "\n";
                engine.Reset();
                backend.reset();
                return 2;
            }
        }
        if (frame == 0 && o.battle) content::PressPlay(o.weapon);
        if (!o.demo.empty()) content::ScreenDemoFrame(o.demo, frame);
        if (o.showHealthBars)
            for (auto* bar : GameObject::FindObjectsOfType<game::MyBloodUI>(true)) bar->Show();
        asked = true;
        // Nothing is drawn or shown before the level is in place and dressed (it dresses in
        // LateUpdate, so a level built after this frame's updates waits for the next one).
        if (!shown) {
            if (!SceneManager::LevelScene() || !dresser->Dressed()) {
                // A level that never comes must not leave the player without a window.
                if (++waited < 600) continue;
                platform::Log::Warning(
                    "desktop: no dressed level after 600 frames; showing the window anyway");
            }
            backend->Show();
            shown = true;
        }
        backend->Render();
        last = backend->stats();
        ++frame;
        if (o.frames > 0 && frame >= o.frames) {
            if (!o.screenshot.empty() && !backend->SaveScreenshot(o.screenshot, error)) {
                std::cerr << "trailscope: " << error << "\n";
                ok = false;
            }
            backend->Present();
            busySeconds += std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        backend->Present();
        // The first frames build meshes and glyphs; the figures are about the steady state.
        if (frame > 2) busySeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    engine.SendApplicationQuit();
    long measured = std::max(1L, frame - 2);
    double ms = busySeconds * 1000.0 / static_cast<double>(measured);
    nlohmann::json j;
    j["frames"] = frame;
    j["width"] = wo.width;
    j["height"] = wo.height;
    j["drawCalls"] = last.drawCalls;
    j["triangles"] = last.triangles;
    j["cameras"] = last.cameras;
    j["frameMs"] = std::round(ms * 100.0) / 100.0;
    j["fps"] = ms > 0 ? std::round(10000.0 / ms) / 10.0 : 0.0;
    if (!o.screenshot.empty()) j["screenshot"] = o.screenshot;
    std::cout << j.dump() << std::endl;
    engine.Reset();
    backend.reset();
    return ok ? 0 : 2;
#endif
}

}  // namespace app
