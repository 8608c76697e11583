#pragma once
// Picture tests: the test program runs itself again under a virtual X server with only its
// rendering child test, which draws the game through the GL backend into a folder; the parent
// test then reads the pictures back and checks them.
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "data/LoadAllTables.h"
#include "menus/SettingPanel.h"
#include "menus/UIController.h"
#include "platform/gl/GlBackend.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "support/WindowRun.h"

namespace testsupport {

// Runs a shell command and returns what it printed on stdout; `rc`: its exit code.
inline std::string Shell(const std::string& cmd, int* rc = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = pclose(p);
    if (rc) *rc = WEXITSTATUS(status);
    return out;
}

// A PNG read back as RGB, y counted from the bottom as on the screen.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    bool Load(const std::string& file) {
        int n = 0;
        unsigned char* d = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!d) return false;
        px.assign(d, d + static_cast<size_t>(w) * h * 3);
        stbi_image_free(d);
        return true;
    }
    const unsigned char* Px(int x, int y) const { return &px[(static_cast<size_t>(h - 1 - y) * w + x) * 3]; }
    // Pixel `i` in the file's own order (for comparing two pictures pixel by pixel).
    const unsigned char* Nth(size_t i) const { return &px[i * 3]; }
    platform::Color At(int x, int y) const {
        const unsigned char* p = Px(x, y);
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
    float Lum(int x, int y) const {
        const platform::Color c = At(x, y);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    }
    // Mean luminance of the box [x0, x1) by [y0, y1).
    float MeanLum(int x0, int y0, int x1, int y1) const {
        double s = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) s += Lum(x, y), ++n;
        return n ? static_cast<float>(s / n) : 0.f;
    }
};

// The child's window: the GL backend's, `width` by `height`, no vsync, off screen where the
// driver has no display.
class PictureWindow {
public:
    // False, with the reason on stderr, when no window opens.
    bool Open(int width, int height) {
        backend_ = platform::gl::CreateGlBackend();
        platform::WindowOptions wo;
        wo.width = width;
        wo.height = height;
        wo.vsync = false;
        wo.allowOffscreen = true;
        std::string error;
        if (backend_->Open(wo, error)) return true;
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return false;
    }
    // `n` frames of 1/60 s, each drawn; `input` runs after the window's events of the first, as a
    // finger's would arrive.
    void Frames(int n, const std::function<void()>& input = {}) {
        for (int i = 0; i < n; ++i) {
            backend_->PumpEvents();
            if (i == 0 && input) input();
            platform::Engine::Instance().Frame(1 / 60.f);
            backend_->Render();
        }
    }
    // `n` frames of 1/60 s, only the last drawn when `drawLast` (the others only run the game);
    // `input` as for Frames.
    void Step(int n, bool drawLast, const std::function<void()>& input = {}) {
        for (int i = 0; i < n; ++i) {
            backend_->PumpEvents();
            if (i == 0 && input) input();
            platform::Engine::Instance().Frame(1 / 60.f);
            if (drawLast && i == n - 1) backend_->Render();
        }
    }
    // Writes what the last frame drew to `file` and shows it; false with the reason on stderr.
    bool Save(const std::string& file) {
        std::string error;
        if (!backend_->SaveScreenshot(file, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        backend_->Present();
        return true;
    }
    platform::RenderBackend& backend() { return *backend_; }

private:
    std::unique_ptr<platform::RenderBackend> backend_;
};

// The game as it starts, for a picture: a fresh engine and input, the generator seeded with
// `seed`, the tables loaded and the start-up scene built.
inline void StartGame(uint32_t seed) {
    platform::Engine::Instance().Reset();
    platform::Input::Feed::Reset();
    platform::Random::Seed(seed);
    content::RegisterContent();
    game::LoadAllTables();
    content::BuildStartScene();
}

// The started game's menu with the settings page switched to language position `lang`; null
// when the menu or its settings page is missing.
inline game::UIController* MenuInLanguage(int lang) {
    auto* menu = platform::GameObject::FindObjectOfType<game::UIController>(true);
    auto* settings =
        menu ? dynamic_cast<game::SettingPanel*>(menu->GetPanel(game::UIPanelType::SettingPanel)) : nullptr;
    if (!settings) return nullptr;
    settings->LanguageChanged(lang);
    return menu;
}

// One picture test's child: the environment variable that hands it its folder, and its name for
// --gtest_filter.
struct XvfbChild {
    const char* folderVariable;
    const char* test;

    // In the child: the folder to render into, with the assets taken from the source tree and the
    // data folder inside it. Null in the parent.
    const char* StartInChild() const {
        const char* dir = std::getenv(folderVariable);
        if (!dir) return nullptr;
        platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        platform::Paths::SetPersistentDataPath(std::string(dir) + "/data");
        return dir;
    }
    // In the parent: why the pictures cannot be taken here (this is the child, or there is no
    // xvfb-run); empty when they can.
    std::string WhyNotParent() const {
        if (std::getenv(folderVariable)) return "the rendering child";
        if (Shell("command -v xvfb-run").empty()) return "xvfb-run is not installed";
        return {};
    }
    // Runs the child under Xvfb rendering into `dir` (made if missing); it inherits this
    // process's environment. Returns its exit code; `log`: what it printed.
    int Run(const std::string& dir, std::string& log) const {
        std::filesystem::create_directories(dir);
        int rc = -1;
        log = Shell(std::string(folderVariable) + "='" + dir + "' " + XvfbRun("1280x1024x24") + "/proc/" +
                        std::to_string(::getpid()) + "/exe --gtest_filter=" + test + " 2>&1",
                    &rc);
        return rc;
    }
};

// An empty folder for one run's pictures, named after `name` and this process.
inline std::string FreshPictureFolder(const std::string& name) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// With TRAILSCOPE_UPDATE_DOCS set, the folder's pictures (those whose names start with `prefix`)
// are copied into `docsFolder` of the source tree (e.g. "docs/models") to refresh the documentation.
inline void UpdateDocPictures(const std::string& dir, const std::string& docsFolder,
                              const std::string& prefix = "") {
    if (!std::getenv("TRAILSCOPE_UPDATE_DOCS")) return;
    const auto docs = std::filesystem::path(TRAILSCOPE_SOURCE_ASSETS).parent_path() / docsFolder;
    std::filesystem::create_directories(docs);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".png" && e.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::copy_file(e.path(), docs / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace testsupport
