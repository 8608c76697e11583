// Pictures through the sight of one weapon of each class on a real level, rendered with the GL
// backend under Xvfb (Mesa's software renderer), and checked for what the eye must see: the
// scope's dark tube and fine cross-hair, the red dot on the target.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "animals/GroundAniBase.h"
#include "battle/BattlePanel.h"
#include "battle/BattleStart.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "content/SightOverlay.h"
#include "core/GameManager.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "support/XvfbPictures.h"
#include "weapons/WeaponScript.h"

using namespace platform;
using testsupport::Picture;

namespace {

const testsupport::XvfbChild kChild{"TRAILSCOPE_SIGHT_RENDER_DIR", "SightRenderChild.Render"};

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
    testsupport::PictureWindow window;
    if (!window.Open(kW, kH)) return 3;
    auto& engine = Engine::Instance();
    // The pictures at rest are only shown in the docs: taken when those are refreshed.
    const bool hip = std::getenv("TRAILSCOPE_UPDATE_DOCS") != nullptr;
    // Only the frames saved below are drawn: the others just run the game.
    for (bool raised : {true, false}) {
        if (!raised && !hip) break;
        for (const Shot& s : kShots) {
            testsupport::StartGame(5);
            game::GameManager::Instance().SetNowLevel(s.level);
            window.Step(1, false);
            Random::Seed(5);  // the menu's own level load drew from the generator: spawn as if alone
            if (!SceneManager::LoadScene(content::LevelSceneName(s.level))) return 4;
            window.Step(10, false);
            content::PressPlay(s.weapon);  // the menu steps aside as for the play button
            window.Step(90, false);        // "Ready", "Go", the scope camera slides in
            auto* weapon = game::GameManager::Instance().nowWeapon.get();
            GameObject* root = game::GameManager::Instance().gunObj.get();
            if (!weapon || !root || !weapon->gunCamera) return 5;
            if (!AimAtAnimal(*root, *weapon->gunCamera))
                std::fprintf(stderr, "%s: no animal in front\n", s.file);
            // The edge arrows point past the tube at the animals out of view; these pictures are
            // of the sight.
            if (auto* hud = game::BattlePanel::instance)
                for (Transform* side : {hud->leftarrowf.get(), hud->rightarrowf.get()})
                    if (side) side->gameObject()->SetActive(false);
            window.Step(40, true, [&] {
                if (raised) Input::Feed::PointerDown({kW / 2.f, kH / 2.f}, 0);
            });
            if (raised && !weapon->isAiming) {
                std::fprintf(stderr, "%s: the weapon does not aim\n", s.file);
                return 7;
            }
            if (!window.Save(dir + "/" + (raised ? "" : "hip-") + s.file)) return 6;
            // Let go: the shotgun's flash and pellets' damage numbers; the sniper rifle's hit in
            // bullet time, seen from the camera that follows the bullet.
            if (raised && (s.weapon == 7 || s.weapon == 2)) {
                window.Step(s.weapon == 2 ? 25 : 3, true, [] {
                    Input::Feed::PointerUp({kW / 2.f, kH / 2.f}, 0);
                });
                if (!window.Save(dir + (s.weapon == 2 ? "/bullet-time.png" : "/shot-shotgun.png"))) return 6;
            }
        }
    }
    engine.Reset();
    return 0;
}

Picture Load(const std::string& dir, const char* file) {
    Picture p;
    EXPECT_TRUE(p.Load(dir + "/" + file)) << file;
    EXPECT_EQ(p.w, kW);
    EXPECT_EQ(p.h, kH);
    return p;
}

TEST(SightRenderChild, Render) {
    const char* dir = kChild.StartInChild();
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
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
    if (const std::string why = kChild.WhyNotParent(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = testsupport::FreshPictureFolder("trailscope-sight");
    std::string log;
    const bool ok = kChild.Run(dir, log) == 0;
    // TRAILSCOPE_UPDATE_DOCS=1 refreshes the pictures in docs/.
    if (ok) testsupport::UpdateDocPictures(dir, "docs/hunt");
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
        if (!p.px.empty()) {
            for (auto [x, y] : {std::pair{0, 0}, {kW - 40, 0}, {0, kH - 40}, {kW - 40, kH - 40}}) {
                EXPECT_GT(p.MeanLum(x, y, x + 40, y + 40), 0.1f) << "bullet time under a scope picture";
            }
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
