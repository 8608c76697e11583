// The first-person weapon at rest in a real battle, rendered with the GL backend under Xvfb in a
// portrait and a landscape window: an animal right in front of the eye never cuts into the
// weapon, and the resting weapon takes a modest corner of the view. TRAILSCOPE_UPDATE_DOCS=1
// copies the pictures to docs/hunt/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "battle/BattlePanel.h"
#include "content/LevelScenes.h"
#include "content/ScreenContent.h"
#include "content/WeaponModels.h"
#include "core/GameManager.h"
#include "data/SaveData.h"
#include "platform/math/Random.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "support/XvfbPictures.h"
#include "weapons/WeaponScript.h"

using namespace platform;

namespace {

struct View {
    int w, h;
    const char* tag;
};
const View kViews[] = {{540, 960, "portrait"}, {1280, 720, "landscape"}};

struct Held {
    const char* family;
    int weapon;  // id in the weapon table
    int level;
};
// One weapon of each family, each on another biome.
const Held kHeld[] = {{"pistol", 12, 1}, {"shotgun", 9, 3}, {"smg", 19, 4}, {"sniper", 6, 5}};

using testsupport::Picture;

const testsupport::XvfbChild kChild{"TRAILSCOPE_FPV_RENDER_DIR", "FirstPersonViewChild.Render"};

std::string Name(const char* kind, const Held& held, const View& v) {
    return std::string(kind) + "-" + held.family + "-" + v.tag + ".png";
}

// The background of the pictures that pick out the weapon's pixels.
constexpr float kKey[3] = {1, 0, 1};

// Renders, for each view and weapon, the battle at rest ("rest-"), the same with a deer standing
// right in front of the eye across the weapon ("close-"), the weapon with the HUD on a marker
// colour ("mask-") and the HUD alone on it ("hud-"), into `dir`.
int RenderAll(const std::string& dir) {
    for (const View& v : kViews) {
        testsupport::PictureWindow window;
        if (!window.Open(v.w, v.h)) return 3;
        // Only the frames saved below are drawn: the others just run the game.
        auto frames = [&](int n) { window.Step(n, true); };
        auto run = [&](int n) { window.Step(n, false); };
        auto save = [&](const std::string& file) { return window.Save(dir + "/" + file); };
        for (const Held& held : kHeld) {
            testsupport::StartGame(5);
            game::SaveData::Instance().HintDone = true;  // the weapon alone: no first hunt's hint over it
            game::GameManager::Instance().SetNowLevel(held.level);
            frames(1);
            Random::Seed(5);
            if (!SceneManager::LoadScene(content::LevelSceneName(held.level))) return 4;
            run(10);
            content::PressPlay(held.weapon);
            auto* weapon = game::GameManager::Instance().nowWeapon.get();
            Camera* cam = weapon ? weapon->gunCamera.get() : nullptr;
            if (!cam) return 5;
            // The pictures below see the weapon where it stands.
            weapon->weaponSway = false;
            run(150);  // "Ready", "Go", the scope camera slides in
            // The edge arrows follow the animals from frame to frame; these pictures compare the
            // weapon's pixels, so the arrows stay out of them.
            if (auto* hud = game::BattlePanel::instance)
                for (Transform* side : {hud->leftarrowf.get(), hud->rightarrowf.get()})
                    if (side) side->gameObject()->SetActive(false);
            // A deer a step in front of the eye, broadside across the lower right where the weapon rests.
            GameObject* deer = GameObject::Create("Close deer");
            auto* r = deer->AddComponent<ModelRenderer>();
            r->model = Model::Load("models/animals/deer.glb");
            r->castShadows = false;  // its shadow on the weapon would be fair: only the cut is not
            const Transform& eye = cam->transform();
            deer->transform().SetPosition(eye.position() + eye.forward() * 0.35f + eye.right() * 0.15f -
                                          eye.up() * 0.9f);
            deer->transform().SetRotation(eye.rotation() * Euler(0, 90, 0));
            deer->SetActive(false);
            frames(1);
            if (!save(Name("rest", held, v))) return 6;
            deer->SetActive(true);
            frames(1);
            if (!save(Name("close", held, v))) return 6;
            deer->SetActive(false);
            const int mask = cam->cullingMask;
            const CameraClearFlags flags = cam->clearFlags;
            const Color bg = cam->backgroundColor;
            cam->cullingMask = 1 << content::kFirstPersonLayer;
            cam->clearFlags = CameraClearFlags::SolidColor;
            cam->backgroundColor = {kKey[0], kKey[1], kKey[2], 1};
            frames(1);
            if (!save(Name("mask", held, v))) return 6;
            cam->cullingMask = 0;  // the HUD alone on the marker colour
            frames(1);
            if (!save(Name("hud", held, v))) return 6;
            cam->cullingMask = mask, cam->clearFlags = flags, cam->backgroundColor = bg;
        }
        Engine::Instance().Reset();
    }
    return 0;
}

TEST(FirstPersonViewChild, Render) {
    const char* dir = kChild.StartInChild();
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    ASSERT_EQ(RenderAll(dir), 0);
}

float Diff(const unsigned char* a, const unsigned char* b) {
    return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / (3 * 255.f);
}

// For each weapon family in portrait and landscape: the deer in front of the eye changes the
// view around the weapon but not the weapon's own pixels, and the weapon at rest covers a clear
// but modest part of the screen.
TEST(FirstPersonViewTest, CloseAnimalNeverCutsTheRestingWeapon) {
    if (const std::string why = kChild.WhyNotParent(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = testsupport::FreshPictureFolder("trailscope-fpv");
    std::string log;
    ASSERT_EQ(kChild.Run(dir, log), 0) << log;
    testsupport::UpdateDocPictures(dir, "docs/hunt", "rest-");
    for (const View& v : kViews)
        for (const Held& held : kHeld) {
            SCOPED_TRACE(std::string(held.family) + " " + v.tag);
            Picture rest, close, mask, hud;
            ASSERT_TRUE(rest.Load(dir + "/" + Name("rest", held, v)));
            ASSERT_TRUE(close.Load(dir + "/" + Name("close", held, v)));
            ASSERT_TRUE(mask.Load(dir + "/" + Name("mask", held, v)));
            ASSERT_TRUE(hud.Load(dir + "/" + Name("hud", held, v)));
            ASSERT_EQ(rest.w, v.w);
            ASSERT_EQ(rest.h, v.h);
            const size_t n = static_cast<size_t>(v.w) * v.h;
            size_t weaponPx = 0, weaponCut = 0, aroundPx = 0, aroundChanged = 0;
            for (size_t i = 0; i < n; ++i) {
                const bool isWeapon = Diff(mask.Nth(i), hud.Nth(i)) > 0.1f;
                const bool changed = Diff(rest.Nth(i), close.Nth(i)) > 0.12f;
                if (isWeapon) {
                    ++weaponPx;
                    weaponCut += changed;
                } else {
                    ++aroundPx;
                    aroundChanged += changed;
                }
            }
            // The deer really stands in the picture, over much of what is not the weapon.
            EXPECT_GT(aroundChanged, aroundPx / 10);
            // The weapon shows, clear but modest (drawn at full size the rifles took a fifth of a
            // portrait screen), and the deer cuts none of it.
            EXPECT_GT(weaponPx, n / 100);
            EXPECT_LT(weaponPx, n / 8);
            EXPECT_LT(weaponCut, weaponPx / 100 + 20)
                << weaponCut << " of " << weaponPx << " weapon pixels cut";
        }
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);  // kept to look at otherwise
}

}  // namespace
