// Arrows at the screen's edges point at animals out of sight, through the whole battle: after
// "Go" the player looks through the weapon's scope camera, not the scene camera. Checked on the
// battle screen frame by frame and in the real window under Xvfb, with the level's animals placed
// just off the left edge and then just off the right one.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "content/ScreenContent.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/ScreensFixture.h"
#include "support/XvfbPictures.h"

using namespace platform;

namespace {

// Puts every ground animal of the level on the ground a quarter of the screen's width beyond
// its left (or right) edge as `cam` sees it, standing still there; returns how many.
int PlaceOffEdge(Camera& cam, bool left) {
    game::WaveManager* wm = game::WaveManager::instance();
    if (!wm) return 0;
    const float W = static_cast<float>(cam.pixelWidth()), H = static_cast<float>(cam.pixelHeight());
    int n = 0;
    for (int i = 0; i < wm->transform().childCount(); ++i) {
        Transform* c = wm->transform().GetChild(i);
        auto* animal = c->gameObject()->GetComponent<game::GroundAniBase>();
        if (!animal) continue;
        const Vector3 screen(left ? -0.25f * W : 1.25f * W, H * (0.3f + 0.08f * static_cast<float>(n)), 0.f);
        const Ray ray = cam.ScreenPointToRay(screen);
        const float y = c->position().y;
        float t = ray.direction.y < -1e-3f ? (y - ray.origin.y) / ray.direction.y : 20.f;
        t = Mathf::Clamp(t, 8.f, 40.f);
        Vector3 p = ray.origin + ray.direction * t;
        p.y = y;
        if (NavMeshAgent* agent = animal->agent()) {
            agent->Warp(p);
            agent->isStopped = true;
        }
        c->SetPosition(p);
        ++n;
    }
    return n;
}

// The arrows in use, as "L" or "R" by their side.
std::string ArrowSides(game::BattlePanel& panel) {
    std::string sides;
    for (auto& a : panel.usingarrows)
        if (Transform* t = a.get())
            sides += t->parent() == panel.leftarrowf.get()    ? "L"
                     : t->parent() == panel.rightarrowf.get() ? "R"
                                                              : "?";
    return sides;
}

class EdgeArrowsTest : public ScreensFixture {};

TEST_F(EdgeArrowsTest, AnimalsOffEitherEdgeGetArrowsOnThatSideAfterGo) {
    PlayLevel();  // "Go": the scene camera is off
    ASSERT_FALSE(Camera::main());
    Camera& scope = *gm().nowWeapon->gunCamera;
    EXPECT_EQ(game::WaveManager::ViewCamera(), &scope);
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const int n = PlaceOffEdge(scope, left);
        ASSERT_GT(n, 0);
        Frame();
        EXPECT_EQ(ArrowSides(battle()), std::string(n, left ? 'L' : 'R'));
        for (auto& a : battle().usingarrows) {
            const float y = RectTransform::Of(a->gameObject())->anchoredPosition().y;
            EXPECT_GT(y, 0.f) << "along the edge, where the animal is";
            EXPECT_LT(y, 1920.f);
            EXPECT_FLOAT_EQ(a->localEulerAngles().z, left ? 180.f : 0.f);
        }
    }
}

// ---- in the real window ------------------------------------------------------------------------

const testsupport::XvfbChild kChild{"TRAILSCOPE_EDGE_ARROWS_RENDER_DIR", "EdgeArrowsPicturesChild.Render"};

// Renders the battle of level 1 at a phone's window with the animals off each edge in turn:
// left.png and right.png, and arrows.txt with one line per picture: its name, then the screen
// rectangle (x0 y0 x1 y1, pixels from the bottom left) of each arrow shown.
int RenderEdges(const std::string& dir) {
    testsupport::PictureWindow window;
    if (!window.Open(540, 960)) return 3;
    testsupport::StartGame(7);
    game::SaveData::ResetInstance();
    game::SaveData2::ResetInstance();
    // The level list loads the level's scene (prepared on a worker, on the wall clock).
    for (int i = 0; i < 3000 && !game::WaveManager::instance(); ++i) {
        window.Step(1, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    window.Step(2, false);
    content::PressPlay(game::SaveData::Instance().nowSelectWeapon);
    window.Step(80, false);  // past "Go"
    game::WeaponScript* weapon = game::GameManager::Instance().nowWeapon.get();
    game::BattlePanel* panel = game::BattlePanel::instance;
    if (!weapon || !weapon->gunCamera || !panel) return 4;
    std::ofstream rects(dir + "/arrows.txt");
    for (bool left : {true, false}) {
        if (PlaceOffEdge(*weapon->gunCamera, left) == 0) return 5;
        window.Step(20, true);
        const std::string name = left ? "left" : "right";
        if (!window.Save(dir + "/" + name + ".png")) return 6;
        rects << name;
        for (auto& a : panel->usingarrows) {
            const Rect r = RectTransform::Of(a->gameObject())->worldRect();
            rects << " " << r.x << " " << r.y << " " << r.x + r.width << " " << r.y + r.height;
        }
        rects << "\n";
    }
    Engine::Instance().Reset();
    return 0;
}

TEST(EdgeArrowsPicturesChild, Render) {
    const char* dir = kChild.StartInChild();
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    ASSERT_EQ(RenderEdges(dir), 0);
}

// Share of the pixels of the box that are the arrow's orange.
float OrangeShare(const testsupport::Picture& p, int x0, int y0, int x1, int y1) {
    int orange = 0, all = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.w); ++x, ++all) {
            const Color c = p.At(x, y);
            orange += c.r > 0.8f && c.g > 0.35f && c.g < 0.8f && c.b < 0.35f;
        }
    return all ? static_cast<float>(orange) / static_cast<float>(all) : 0.f;
}

TEST(EdgeArrowsPicturesTest, ArrowsShowAtTheEdgeTheAnimalsAreBeyond) {
    if (const std::string why = kChild.WhyNotParent(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = testsupport::FreshPictureFolder("trailscope-edge-arrows");
    std::string log;
    ASSERT_EQ(kChild.Run(dir, log), 0) << log;
    std::map<std::string, testsupport::Picture> pictures;
    std::map<std::string, std::vector<std::array<int, 4>>> arrows;
    std::ifstream in(dir + "/arrows.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        ASSERT_TRUE(pictures[name].Load(dir + "/" + name + ".png")) << name;
        float x0, y0, x1, y1;
        while (words >> x0 >> y0 >> x1 >> y1)
            arrows[name].push_back(
                {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
    }
    ASSERT_EQ(pictures.size(), 2u);
    for (const char* side : {"left", "right"}) {
        SCOPED_TRACE(side);
        const std::string other = side == std::string("left") ? "right" : "left";
        const testsupport::Picture& p = pictures[side];
        EXPECT_FALSE(arrows[side].empty()) << "no arrow for the animals off the " << side << " edge";
        for (const auto& b : arrows[side]) {
            const int mid = (b[0] + b[2]) / 2;
            EXPECT_TRUE(side == std::string("left") ? mid < p.w / 4 : mid > p.w * 3 / 4) << "at its edge";
            // The orange arrow is drawn there, and the same spot holds none with the animals
            // on the other side.
            EXPECT_GT(OrangeShare(p, b[0], b[1], b[2], b[3]), 0.1f) << "at " << b[0] << "," << b[1];
            EXPECT_LT(OrangeShare(pictures[other], b[0], b[1], b[2], b[3]), 0.03f)
                << "at " << b[0] << "," << b[1];
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
