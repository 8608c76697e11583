#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/RenderTexture.h"
#include "platform/render/UiRenderList.h"
#include "platform/render/WidgetPass.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "support/UiFixture.h"

#include "support/UiArea.h"

using namespace platform;

using WidgetPassTest = UiTest;

TEST_F(WidgetPassTest, WidgetsBecomeRenderCommandsInDrawOrder) {
    Box("back", nullptr, {0, 0}, {400, 400})->GetComponent<Image>()->sprite = "panel";
    auto* bar = Box("bar", nullptr, {0, 300}, {200, 40})->GetComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0.25f);
    GameObject* panel = RectTransform::Create("panel", &canvasGo->transform());
    RectTransform::Of(panel)->Stretch();
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* viewport = Box("viewport", &panel->transform(), {0, 0}, {200, 200});
    viewport->AddComponent<RectMask2D>();
    Box("row", &viewport->transform(), {0, 50}, {100, 100});
    GameObject* label = RectTransform::Create("label", &panel->transform());
    RectTransform::Of(label)->SetSizeDelta({300, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "Money 300\nLevel 2";
    text->alignment = TextAnchor::MiddleCenter;
    auto rt = std::make_shared<RenderTexture>(64, 64);
    GameObject* pic = RectTransform::Create("picture", &canvasGo->transform());
    RectTransform::Of(pic)->SetSizeDelta({128, 128});
    pic->AddComponent<RawImage>()->texture = rt->id();
    Canvas::UpdateAll();

    UiRenderList list;
    AppendWidgets(list);
    const auto& c = list.commands();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].texture.sprite, "panel");
    EXPECT_NEAR(Area(c[0].vertices), 400 * 400, 1);
    EXPECT_NEAR(Area(c[1].vertices), 200 * 40 * 0.25f, 1);  // the bar's filled quarter
    EXPECT_FALSE(c[1].clip.has_value());
    // The viewport and its row, both inside the mask's clip: one command, faded with the group.
    ASSERT_TRUE(c[2].clip.has_value());
    EXPECT_FLOAT_EQ(c[2].clip->width, 200);
    EXPECT_NEAR(Area(c[2].vertices), 200 * 200 + 100 * 100, 1);
    EXPECT_FLOAT_EQ(c[2].vertices.front().color.a, 0.5f);
    // One command per label line, centred in the label's rectangle, stacked downwards.
    ASSERT_EQ(c[3].type, UiCommand::Type::Text);
    EXPECT_EQ(c[3].text, "Money 300");
    EXPECT_EQ(c[4].text, "Level 2");
    EXPECT_FLOAT_EQ(c[3].fontSize, 30);
    EXPECT_FLOAT_EQ(c[3].rect.y + c[3].rect.height, 960 + 30);
    EXPECT_FLOAT_EQ(c[4].rect.y, 960 - 30);
    EXPECT_EQ(c[3].anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(c[5].texture.renderTextureId, rt->id());
    EXPECT_NEAR(Area(c[5].vertices), 128 * 128, 1);
}
