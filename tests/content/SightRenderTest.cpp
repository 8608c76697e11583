// Pictures through the sight of one weapon of each class on a real level, rendered with the GL
// backend under Xvfb (Mesa's software renderer), and checked for what the eye must see: the
// scope's dark tube and fine cross-hair, the red dot on the target.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "animals/GroundAniBase.h"
#include "battle/BattleStart.h"
#include "content/Content.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "content/SightOverlay.h"
#include "core/GameManager.h"
#include "data/LoadAllTables.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "weapons/WeaponScript.h"

#include "platform/gl/GlBackend.h"
#include "support/WindowRun.h"

using namespace platform;

namespace {

constexpr int kW = 540, kH = 960;

struct Shot {
    const char* file;  // raised; "hip-" + file at rest
    int weapon;        // id in the weapon table
    int level;
};
// One weapon of each class, on different levels.
const Shot kShots[] = {
    {"sight-sniper.png", 2, 5},   // SR03
    {"sight-pistol.png", 13, 2},  // Pistol02, a revolver
    {"sight-shotgun.png", 7, 3},  // ShotGun01
    {"sight-smg.png", 18, 4},     // SMG03
};

std::string Shell(const std::string& cmd, int* rc = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    int status = pclose(p);
    if (rc) *rc = WEXITSTATUS(status);
    return out;
}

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
    // y from the bottom, like the screen.
    Color At(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
    float Lum(int x, int y) const {
        Color c = At(x, y);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    }
    float MeanLum(int x0, int y0, int x1, int y1) const {
        double s = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) s += Lum(x, y), ++n;
        return n ? static_cast<float>(s / n) : 0.f;
    }
};

// Turns the weapon root (yaw) and arms (pitch) so the scope camera looks at an animal in front
// of the player, some 40 m out; false when none stands within reach.
bool AimAtAnimal(GameObject& root, Camera& cam) {
    GameObject* arms = root.transform().Find("Arms") ? root.transform().Find("Arms")->gameObject() : nullptr;
    if (!arms) return false;
    Vector3 eye = cam.transform().position();
    Transform& parent = *root.transform().parent();
    game::GroundAniBase* best = nullptr;
    float bestD = 1e9f;
    for (auto* a : GameObject::FindObjectsOfType<game::GroundAniBase>()) {
        Vector3 d = a->transform().position() - eye;
        float dist = glm::length(d);
        if (dist < 8 || dist > 120 || Angle(parent.forward(), d) > 40) continue;
        if (std::fabs(dist - 40) < bestD) bestD = std::fabs(dist - 40), best = a;
    }
    if (!best) return false;
    Vector3 d = glm::normalize(best->transform().position() + Vector3(0, 0.9f, 0) - eye);
    Vector3 local = parent.InverseTransformDirection(d);
    root.transform().SetLocalEulerAngles({0, std::atan2(local.x, local.z) * Mathf::Rad2Deg, 0});
    arms->transform().SetLocalEulerAngles(
        {-std::asin(std::clamp(local.y, -1.f, 1.f)) * Mathf::Rad2Deg, 0, 0});
    return true;
}

// Renders every picture into `dir` (run in a child process that has a display): the level is
// started as the play button starts it, the weapon turned on an animal and, for the raised
// pictures, the pointer held down as a finger holds the screen.
int RenderAll(const std::string& dir) {
    auto backend = gl::CreateGlBackend();
    WindowOptions wo;
    wo.width = kW;
    wo.height = kH;
    wo.vsync = false;
    wo.allowOffscreen = true;
    std::string error;
    if (!backend->Open(wo, error)) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 3;
    }
    auto& engine = Engine::Instance();
    // `input` runs after the window's events of the first frame, as a finger's would arrive.
    auto frames = [&](int n, const std::function<void()>& input = {}) {
        for (int i = 0; i < n; ++i) {
            backend->PumpEvents();
            if (i == 0 && input) input();
            engine.Frame(1 / 60.f);
            backend->Render();
        }
    };
    for (bool raised : {true, false})
        for (const Shot& s : kShots) {
            engine.Reset();
            Input::Feed::Reset();
            Random::Seed(5);
            content::RegisterContent();
            game::LoadAllTables();
            content::BuildStartScene();
            game::GameManager::Instance().SetNowLevel(s.level);
            frames(1);
            Random::Seed(5);  // the menu's own level load drew from the generator: spawn as if alone
            if (!SceneManager::LoadScene(content::LevelSceneName(s.level))) return 4;
            frames(10);
            content::PressPlay(s.weapon);  // the menu steps aside as for the play button
            frames(90);  // "Ready", "Go", the scope camera slides in
            auto* weapon = game::GameManager::Instance().nowWeapon.get();
            GameObject* root = game::GameManager::Instance().gunObj.get();
            if (!weapon || !root || !weapon->gunCamera) return 5;
            if (!AimAtAnimal(*root, *weapon->gunCamera))
                std::fprintf(stderr, "%s: no animal in front\n", s.file);
            frames(40, [&] {
                if (raised) Input::Feed::PointerDown({kW / 2.f, kH / 2.f}, 0);
            });
            if (raised && !weapon->isAiming) {
                std::fprintf(stderr, "%s: the weapon does not aim\n", s.file);
                return 7;
            }
            if (!backend->SaveScreenshot(dir + "/" + (raised ? "" : "hip-") + s.file, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 6;
            }
            backend->Present();
            // Let go: the shotgun's flash and pellets' damage numbers; the sniper rifle's hit in
            // bullet time, seen from the camera that follows the bullet.
            if (raised && (s.weapon == 7 || s.weapon == 2)) {
                frames(s.weapon == 2 ? 25 : 3, [] { Input::Feed::PointerUp({kW / 2.f, kH / 2.f}, 0); });
                if (!backend->SaveScreenshot(dir + (s.weapon == 2 ? "/bullet-time.png" : "/shot-shotgun.png"),
                                             error))
                    return 6;
                backend->Present();
            }
        }
    engine.Reset();
    return 0;
}

// Renders the pictures in a child of this test program under Xvfb; returns its directory.
std::string RenderUnderXvfb(std::string& log, bool& ok) {
    std::string dir =
        (std::filesystem::temp_directory_path() / ("trailscope-sight-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int rc = -1;
    log = Shell("TRAILSCOPE_SIGHT_RENDER_DIR='" + dir + "' " + testsupport::XvfbRun("1280x1024x24") + "/proc/" +
                    std::to_string(::getpid()) + "/exe --gtest_filter=SightRenderChild.Render 2>&1",
                &rc);
    ok = rc == 0;
    // TRAILSCOPE_UPDATE_DOCS=1 refreshes the pictures in docs/.
    if (ok && std::getenv("TRAILSCOPE_UPDATE_DOCS")) {
        std::filesystem::path docs =
            std::filesystem::path(TRAILSCOPE_SOURCE_ASSETS).parent_path() / "docs/hunt";
        std::filesystem::create_directories(docs);
        for (const auto& f : std::filesystem::directory_iterator(dir))
            if (f.path().extension() == ".png")
                std::filesystem::copy_file(f.path(), docs / f.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    return dir;
}

Picture Load(const std::string& dir, const char* file) {
    Picture p;
    EXPECT_TRUE(p.Load(dir + "/" + file)) << file;
    EXPECT_EQ(p.w, kW);
    EXPECT_EQ(p.h, kH);
    return p;
}

TEST(SightRenderChild, Render) {
    const char* dir = std::getenv("TRAILSCOPE_SIGHT_RENDER_DIR");
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    Paths::SetPersistentDataPath(std::string(dir) + "/data");
    ASSERT_EQ(RenderAll(dir), 0);
}

void CheckScope(const Picture& p) {
    const auto lens = content::SightOverlay::LensFor(kW, kH);
    const int cx = static_cast<int>(lens.centre.x), cy = static_cast<int>(lens.centre.y);
    const int R = static_cast<int>(lens.radius);
    // The corners and the bands above and below the lens are the tube: near black.
    for (auto [x, y] : {std::pair{0, 0}, {kW - 30, 0}, {0, kH - 30}, {kW - 30, kH - 30}})
        EXPECT_LT(p.MeanLum(x, y, x + 30, y + 30), 0.05f) << "corner at " << x << "," << y;
    EXPECT_LT(p.MeanLum(0, cy + R + 20, kW, kH), 0.05f);
    EXPECT_LT(p.MeanLum(0, 0, kW, cy - R - 20), 0.05f);
    // The lens shows the level: bright, and not one flat colour, in the quadrants off the lines.
    float q[4] = {p.MeanLum(cx + 20, cy + 20, cx + R / 2, cy + R / 2),
                  p.MeanLum(cx - R / 2, cy + 20, cx - 20, cy + R / 2),
                  p.MeanLum(cx - R / 2, cy - R / 2, cx - 20, cy - 20),
                  p.MeanLum(cx + 20, cy - R / 2, cx + R / 2, cy - 20)};
    for (float v : q) EXPECT_GT(v, 0.2f) << "a lens quadrant is dark";
    // Fine lines: dark exactly on the centre row and column, the view a few pixels off them.
    int onDark = 0, offDark = 0, n = 0;
    for (int d = 25; d < R / 2; d += 3) {
        for (auto [x, y, ox, oy] :
             {std::array{cx + d, cy, cx + d, cy + 6}, std::array{cx - d, cy, cx - d, cy - 6},
              std::array{cx, cy + d, cx + 6, cy + d}, std::array{cx, cy - d, cx - 6, cy - d}}) {
            // The centre line is one or two pixels wide: take the darker of the two rows/columns.
            float on = std::min(p.Lum(x, y), x == cx ? p.Lum(x - 1, y) : p.Lum(x, y - 1));
            onDark += on < 0.12f;
            offDark += p.Lum(ox, oy) < 0.12f;
            ++n;
        }
    }
    EXPECT_GT(onDark, n * 9 / 10) << "no fine dark line through the centre";
    EXPECT_LT(offDark, n / 4) << "the lines are not fine";
    // Heavy posts towards the rim: wide dark bars left and right of the lens.
    EXPECT_LT(p.MeanLum(cx + R * 3 / 4, cy - 1, cx + R - 8, cy + 2), 0.08f);
    EXPECT_LT(p.MeanLum(cx - R + 8, cy - 1, cx - R * 3 / 4, cy + 2), 0.08f);
}

void CheckRedDot(const Picture& p, const char* file) {
    {
        // No scope tube: the corners show the level.
        EXPECT_GT(p.MeanLum(0, kH - 40, 40, kH), 0.15f) << file;
        // A bright red dot on the screen's centre (the sight's line when raised).
        int red = 0;
        for (int y = kH / 2 - 6; y <= kH / 2 + 6; ++y)
            for (int x = kW / 2 - 6; x <= kW / 2 + 6; ++x) {
                Color c = p.At(x, y);
                red += c.r > 0.8f && c.g < 0.45f && c.b < 0.45f;
            }
        EXPECT_GT(red, 12) << file << ": no red dot at the centre";
        // The raised weapon shows below the dot: the sight's mount on the dark receiver.
        EXPECT_LT(p.MeanLum(kW / 2 - 15, 150, kW / 2 + 15, 300), 0.3f) << file;
    }
}

// One weapon of each class raised on a level: the sniper rifle's scope picture (dark tube,
// clear lens, fine cross-hair with heavy posts), the others' red dot on the aiming point.
TEST(SightRenderTest, PicturesThroughTheSightOfEachClass) {
    if (std::getenv("TRAILSCOPE_SIGHT_RENDER_DIR")) GTEST_SKIP() << "the rendering child";
    if (Shell("command -v xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string log;
    bool ok = false;
    std::string dir = RenderUnderXvfb(log, ok);
    ASSERT_TRUE(ok) << log;
    {
        SCOPED_TRACE("sniper rifle");
        Picture p = Load(dir, "sight-sniper.png");
        if (!p.px.empty()) CheckScope(p);
    }
    for (const char* file : {"sight-pistol.png", "sight-shotgun.png", "sight-smg.png"}) {
        Picture p = Load(dir, file);
        if (!p.px.empty()) CheckRedDot(p, file);
    }
    {
        // In bullet time the screen is the bullet's camera: no scope picture over it.
        Picture p = Load(dir, "bullet-time.png");
        if (!p.px.empty())
            for (auto [x, y] : {std::pair{0, 0}, {kW - 40, 0}, {0, kH - 40}, {kW - 40, kH - 40}})
                EXPECT_GT(p.MeanLum(x, y, x + 40, y + 40), 0.1f) << "bullet time under a scope picture";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
