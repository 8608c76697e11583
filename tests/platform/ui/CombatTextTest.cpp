// Floating damage numbers: they rise from the hit, fade out, and a critical one is larger and
// gold; they age on real time and are drawn last by the UI pass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/UiRenderList.h"
#include "platform/render/WidgetPass.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CombatText.h"

using namespace platform;

namespace {

class CombatTextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CombatText::Reset();
        Screen::SetSize(540, 960);
        GameObject* eye = GameObject::Create("Eye");
        eye->tag = "MainCamera";
        camera = eye->AddComponent<Camera>();
        CombatText::Initialise(GameObject::Create("Combat Text Canvas"));
    }
    void TearDown() override {
        CombatText::Reset();
        EngineTest::TearDown();
    }
    static const CombatText::Drawn* Find(const std::vector<CombatText::Drawn>& v, const std::string& text) {
        for (const auto& d : v)
            if (d.text == text) return &d;
        return nullptr;
    }
    Camera* camera = nullptr;
};

TEST_F(CombatTextTest, NumbersRiseFadeAndCriticalOnesAreLargerAndGold) {
    CombatText::CreateText(30, {0, 0, 10}, false);
    CombatText::CreateText(60, {0, 0, 10}, true);
    Frames(1);
    auto first = CombatText::Layout(*camera, 540, 960);
    const auto* plain = Find(first, "30");
    const auto* crit = Find(first, "60");
    ASSERT_TRUE(plain && crit);
    // Over the hit point, at the screen's middle column.
    EXPECT_NEAR(plain->centre.x, 270, 40);
    EXPECT_GT(plain->centre.y, 480);
    EXPECT_GT(crit->fontSize, plain->fontSize * 1.5f);
    EXPECT_NE(crit->color, plain->color);
    EXPECT_GT(crit->color.r, crit->color.b + 0.5f);  // warm gold, not white

    float lastY = plain->centre.y, lastAlpha = plain->color.a, lastCrit = crit->fontSize;
    bool faded = false;
    for (int i = 0; i < 55; ++i) {
        Frames(1);
        auto now = CombatText::Layout(*camera, 540, 960);
        const auto* p = Find(now, "30");
        if (!p) break;
        EXPECT_GE(p->centre.y, lastY);
        EXPECT_LE(p->color.a, lastAlpha);
        lastY = p->centre.y, lastAlpha = p->color.a;
        faded |= p->color.a < 0.5f;
        if (const auto* c = Find(now, "60")) {
            EXPECT_LE(c->fontSize, lastCrit);  // the pop settles, never grows back
            lastCrit = c->fontSize;
        }
    }
    EXPECT_GT(lastY, first[0].centre.y + 40) << "did not rise";
    EXPECT_TRUE(faded);
    // A plain number is gone after its second; the critical one lingers a little longer.
    Frames(10);
    EXPECT_EQ(CombatText::Active().size(), 1u);
    EXPECT_EQ(CombatText::Active()[0].text, "60");
    Frames(25);
    EXPECT_TRUE(CombatText::Active().empty());
}

TEST_F(CombatTextTest, AgesOnRealTimeSoBulletTimeNeverFreezesANumber) {
    CombatText::CreateText(5, {0, 0, 10}, false);
    Time::SetTimeScale(0.01f);
    Frames(70);
    EXPECT_TRUE(CombatText::Active().empty());
}

TEST_F(CombatTextTest, OnlyVisibleNumbersAreDrawnLastByTheUiPass) {
    CombatText::CreateText(7, {0, 0, 10}, false);
    CombatText::CreateText(8, {0, 0, -10}, false);  // behind the camera
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CombatText::CreateText(9, {nan, 0, 10}, false);
    Frames(1);
    UiRenderList list;
    list.AddRect({0, 0, 100, 100}, {1, 0, 0, 1});
    AppendWidgets(list);
    ASSERT_GE(list.commands().size(), 2u);
    const UiCommand& last = list.commands().back();
    EXPECT_EQ(last.type, UiCommand::Type::Text);
    EXPECT_EQ(last.text, "7");
    int texts = 0;
    for (const auto& c : list.commands()) texts += c.type == UiCommand::Type::Text;
    EXPECT_EQ(texts, 2);  // the number and its shadow
    // With the service off nothing is made.
    CombatText::Reset();
    CombatText::CreateText(1, {0, 0, 10}, true);
    EXPECT_TRUE(CombatText::Active().empty());
}

TEST_F(CombatTextTest, ProjectsThroughTheCameraWhosePictureIsOnTop) {
    // The player looks through a scope camera drawn over the scene camera; the scene camera
    // alone carries the main tag.
    GameObject* scope = GameObject::Create("Scope");
    auto* top = scope->AddComponent<Camera>();
    top->depth = 5;
    EXPECT_EQ(CombatText::ViewCamera(), top);
    top->cullingMask = 0;  // blanked (bullet time): the next one shows
    EXPECT_EQ(CombatText::ViewCamera(), camera);
}

}  // namespace
