// The hunt's visuals without a window: weapon models and their pose, the sight overlay's
// picture, the layered effects and the fallen tree's stump.
#include <gtest/gtest.h>

#include <cmath>

#include "SightRig.h"
#include "platform/render/Screen.h"
#include "platform/render/UiRenderList.h"
#include "platform/time/Time.h"
#include "support/UiArea.h"

using namespace platform;

namespace {

class HuntVisualsTest : public ::testing::Test {
protected:
    // The engine is a singleton shared by the tests, so it is reset on both sides of each one. The
    // camera holder is created after the reset, which would otherwise destroy it.
    void SetUp() override {
        Engine::Instance().Reset();
        Screen::SetSize(540, 960);
        holder = GameObject::Create("SceneCamera");
    }
    void TearDown() override { Engine::Instance().Reset(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Instance().Frame(1 / 60.f);
    }
    static float DrawnArea() {
        float a = 0;
        // Only triangle commands are added up, so other kinds of command leave the area unchanged.
        for (const UiCommand& c : UiRenderList::Current().commands())
            if (c.type == UiCommand::Type::Triangles) a += Area(c.vertices);
        return a;
    }
    GameObject* holder = nullptr;
};

TEST_F(HuntVisualsTest, RedDotDrawnAtTheSightWhileAiming) {
    SightRig rig = BuildSightRig(*holder, 0, "Pistol01", 40);
    bool aim = true;
    // The callback reads the local by reference, so no frame may run after this test body returns.
    rig.overlay->aiming = [&] { return aim; };
    rig.animator->Play("Aim", 0, 1.0f);
    // Twelve frames make 0.2 s, by which time the overlay must be fully opaque.
    Frames(12);
    EXPECT_FLOAT_EQ(rig.overlay->alpha(), 1.0f);
    EXPECT_GT(DrawnArea(), 30.0f);
}

}  // namespace
