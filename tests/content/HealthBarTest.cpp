// The animals' health bars on their world-space canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "animals/MyBloodUI.h"
#include "content/Content.h"
#include "content/HealthBar.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/WidgetPass.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {
class Panels : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    }
    void TearDown() override {
        Engine::Instance().Reset();
        Canvas::SetScreenSize({1080, 1920});
    }
};

}  // namespace

TEST_F(Panels, HealthBarsAreWorldCanvasesAboveTheAnimalFacingTheViewer) {
    GameObject* cam = GameObject::Create("SceneCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 1.5f, -20});
    GameObject* animal = GameObject::Create("deer");
    animal->transform().SetPosition({3, 0, 10});
    game::MyBloodUI* bar = content::BuildHealthBar(*animal, {0, 2, 0});
    Engine::Instance().Frame(1.0f / 60.0f);

    auto vertices = [] {
        std::vector<WorldUiVertex> out;
        for (const WorldUiBatch& b : CollectWorldWidgets())
            out.insert(out.end(), b.vertices.begin(), b.vertices.end());
        return out;
    };
    bar->Hide();  // as the animals do at start
    Engine::Instance().Frame(1.0f / 60.0f);
    EXPECT_TRUE(vertices().empty());
    bar->SetBlood(0.5f);  // a hit shows it
    Engine::Instance().Frame(1.0f / 60.0f);
    auto all = vertices();
    // The framed backing (nine quads of the art set's frame) and the fill, drawn last (one quad).
    ASSERT_EQ(all.size(), 9u * 6u + 6u);
    std::vector<WorldUiVertex> fill(all.end() - 6, all.end());
    auto centre = [](const std::vector<WorldUiVertex>& v) {
        Vector3 lo{1e9f}, hi{-1e9f};
        for (auto& p : v) lo = glm::min(lo, p.position), hi = glm::max(hi, p.position);
        return (lo + hi) * 0.5f;
    };
    auto along = [](const std::vector<WorldUiVertex>& v, Vector3 axis) {
        float lo = 1e9f, hi = -1e9f;
        for (auto& p : v)
            lo = std::min(lo, glm::dot(p.position, axis)), hi = std::max(hi, glm::dot(p.position, axis));
        return hi - lo;
    };
    // Fill quads run lower-left, upper-left, upper-right: its top edge is the bar's right.
    Vector3 right = glm::normalize(fill[2].position - fill[1].position);
    Vector3 top = centre(all);
    // 2 m above the animal, as wide as the distance to the viewer / 20 (96 units = 1 m at scale 1).
    EXPECT_NEAR(top.y, 2, 0.05f);
    EXPECT_NEAR(Distance(Vector3(top.x, 0, top.z), Vector3(3, 0, 10)), 0, 0.05f);
    float d = Distance(cam->transform().position(), top);
    EXPECT_NEAR(along(all, right), d / 20, 0.01f);
    // Half the inner width (the frame minus 4 units each side), from the left as the viewer sees it.
    EXPECT_NEAR(along(fill, right), d / 20 * (88.f / 96.f) * 0.5f, 0.01f);
    Vector3 toViewer = glm::normalize(cam->transform().position() - top);
    EXPECT_NEAR(glm::dot(right, toViewer), 0, 1e-3f);  // the bar faces the viewer
    // Screen right for a viewer looking along -toViewer with y up is toViewer x up.
    EXPECT_GT(glm::dot(right, glm::cross(toViewer, Vector3(0, 1, 0))), 0.99f) << "left and right swapped";
    EXPECT_LT(glm::dot(centre(fill) - top, right), 0) << "the fill starts at the left end";
    bar->Hide();
    Engine::Instance().Frame(1.0f / 60.0f);
    EXPECT_TRUE(vertices().empty());
}
