/*
 * Builds small widget trees on the fixture's canvas, turns them into draw commands and checks what
 * a renderer would receive. Each test sets up its widgets, calls Canvas::UpdateAll and only then
 * AppendWidgets, so the commands reflect the finished layout. Geometry is compared by the summed
 * area of a command's vertices or by their positions, which leaves the order of triangles free.
 * Text is checked through its rectangle, anchor, colour and font size.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
    // A quarter of the 200 x 40 bar should be drawn, 2000 square units, starting from a box of
    // 8000.
    bar->SetFillAmount(0.25f);
    GameObject* panel = RectTransform::Create("panel", &canvasGo->transform());
    RectTransform::Of(panel)->Stretch();
    // The group sits on the panel, so its alpha has to travel down through the viewport to the
    // row, and to the label as well.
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
    // Six commands: back, bar, viewport with row, two label lines, picture. This is an ASSERT
    // because the checks below index up to c[5].
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].texture.sprite, "panel");
    EXPECT_NEAR(Area(c[0].vertices), 400 * 400, 1);
    EXPECT_NEAR(Area(c[1].vertices), 200 * 40 * 0.25f, 1);  // the bar's filled quarter
    // The bar lies outside the masked viewport, so no clip may reach it.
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
    // The test sets no font size, so 30 is the size a Text has by default.
    EXPECT_FLOAT_EQ(c[3].fontSize, 30);
    // y grows upwards here, so y + height is a line's top edge. The two lines fill a block of 60
    // around the centre at 960: the first line's top is at 990, the second line's bottom at 930.
    EXPECT_FLOAT_EQ(c[3].rect.y + c[3].rect.height, 960 + 30);
    EXPECT_FLOAT_EQ(c[4].rect.y, 960 - 30);
    EXPECT_EQ(c[3].anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(c[5].texture.renderTextureId, rt->id());
    EXPECT_NEAR(Area(c[5].vertices), 128 * 128, 1);
}

// Shipped sprite ui/panel_wood: 128 x 128 pixels with a 40-pixel border on every side.
TEST_F(WidgetPassTest, SlicedImagesKeepTheirCornersAndDrawFromTheAtlas) {
    // Collects the distinct x positions of a command's vertices, from left to right. Triangles
    // repeat their corners, so values closer than 1e-3 count as one column line; a panel cut into
    // three columns gives four values.
    auto columns = [](const UiCommand& c) {
        std::vector<float> xs;
        for (const UiVertex& v : c.vertices)
            if (std::find_if(xs.begin(), xs.end(),
                             [&](float x) { return std::fabs(x - v.position.x) < 1e-3f; }) == xs.end())
                xs.push_back(v.position.x);
        // Vertices come in triangle order. Sorting makes xs[0] the left edge and lets the values
        // be compared by index.
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    // The border's width on the canvas is 40 times the multiplier: at 2 it is 80, so the inner
    // lines fall at 80 and 400 - 80 = 320. At width 60 the two borders would need 80, so each gets
    // 30; the middle column shrinks to nothing and its two lines merge into one, leaving three
    // values.
    struct Case {
        Vector2 size;
        float pixelsPerUnit;
        std::vector<float> xs;  // from the left edge
    } cases[] = {
        {{400, 300}, 1, {0, 40, 360, 400}},
        {{400, 300}, 2, {0, 80, 320, 400}},  // twice the canvas units per sprite pixel
        {{60, 300}, 1, {0, 30, 60}},         // narrower than both borders: they share the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.x);
        GameObject* go = Box("panel", nullptr, {0, 0}, c.size);
        auto* img = go->GetComponent<Image>();
        img->sprite = "ui/panel_wood";
        img->type = Image::Type::Sliced;
        img->pixelsPerUnitMultiplier = c.pixelsPerUnit;
        Canvas::UpdateAll();
        UiRenderList list;
        AppendWidgets(list);
        ASSERT_EQ(list.commands().size(), 1u);
        const UiCommand& cmd = list.commands()[0];
        // An image found in the atlas is drawn by page number with an empty sprite name, unlike
        // "panel" in the test above, whose command carries the name.
        EXPECT_GE(cmd.texture.atlasPage, 0);
        EXPECT_TRUE(cmd.texture.sprite.empty());
        // The slices' areas must add up to the whole panel; a gap or an overlap would change the
        // sum.
        EXPECT_NEAR(Area(cmd.vertices), c.size.x * c.size.y, 1);
        std::vector<float> xs = columns(cmd);
        ASSERT_EQ(xs.size(), c.xs.size());
        // Positions are on the canvas, so the left edge is subtracted to match the table.
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[0], c.xs[i], 1e-2f);
        // A panel left behind would be drawn again in the next case and spoil its command count or
        // area.
        DestroyImmediate(go);
    }
}

TEST_F(WidgetPassTest, NeighbouringAtlasSpritesAndFlatBoxesShareOneCommandPerRun) {
    const char* sprites[] = {"ui/star_earned", "ui/star_empty", "icons/coin", "ui/button_green"};
    // Boxes 90 wide at steps of 100 leave gaps of 10, so the sprites never overlap.
    for (int i = 0; i < 4; ++i)
        Box("s", nullptr, {static_cast<float>(i * 100), 0}, {90, 90})->GetComponent<Image>()->sprite =
            sprites[i];
    Canvas::UpdateAll();
    UiRenderList list;
    AppendWidgets(list);
    ASSERT_EQ(list.commands().size(), 1u);  // four sprites on one atlas page
    // Two triangles of three vertices per box, with no corners shared: 24 in all.
    EXPECT_EQ(list.commands()[0].vertices.size(), 4u * 6u);
}

// A label in a right-to-left language starts at the right edge of its box: left alignment turns
// to right for it (by its first letter), centre and right stay, and other scripts keep theirs.
TEST_F(WidgetPassTest, RightToLeftLabelsStartAtTheRightEdge) {
    // The expected anchors all come from the middle row, even for UpperLeft and LowerLeft. In "12:
    // ..." the digits, colon and space are not letters, so the Arabic letter after them decides;
    // "3000" has no letter at all and stays left.
    struct Case {
        const char* text;
        TextAnchor align;
        TextAnchor drawn;
    } cases[] = {
        {"\u0627\u0644\u0644\u063A\u0629", TextAnchor::MiddleLeft, TextAnchor::MiddleRight},  // Arabic
        {"\u0627\u0644\u0644\u063A\u0629", TextAnchor::UpperLeft, TextAnchor::MiddleRight},   // any row
        {"12: \u0627\u0644\u0644\u063A\u0629", TextAnchor::LowerLeft,
         TextAnchor::MiddleRight},  // digits lead
        {"\u0627\u0644\u0644\u063A\u0629", TextAnchor::MiddleCenter, TextAnchor::MiddleCenter},
        {"\u0627\u0644\u0644\u063A\u0629", TextAnchor::MiddleRight, TextAnchor::MiddleRight},
        {"Language \u0627\u0644\u0644\u063A\u0629", TextAnchor::MiddleLeft,
         TextAnchor::MiddleLeft},                                          // Latin first
        {"\u8BED\u8A00", TextAnchor::MiddleLeft, TextAnchor::MiddleLeft},  // Chinese
        {"3000", TextAnchor::MiddleLeft, TextAnchor::MiddleLeft},
    };
    GameObject* label = RectTransform::Create("label", &canvasGo->transform());
    RectTransform::Of(label)->SetSizeDelta({600, 100});
    auto* text = label->AddComponent<Text>();
    // One label serves all the cases, so text and alignment are both set again before each update,
    // and each case fills a list of its own.
    for (const Case& c : cases) {
        text->text = c.text;
        text->alignment = c.align;
        Canvas::UpdateAll();
        UiRenderList list;
        AppendWidgets(list);
        ASSERT_EQ(list.commands().size(), 1u) << c.text;
        const UiCommand& cmd = list.commands()[0];
        EXPECT_EQ(cmd.anchor, c.drawn) << c.text << " aligned " << static_cast<int>(c.align);
        EXPECT_NEAR(cmd.rect.width, 600, 1e-3f) << "the line spans its box, so the anchor places it";
    }
}

TEST_F(WidgetPassTest, AShadowedLabelDrawsItsShadowFirstBelowRightAndFadingWithIt) {
    GameObject* panel = RectTransform::Create("panel", &canvasGo->transform());
    RectTransform::Of(panel)->Stretch();
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* label = RectTransform::Create("label", &panel->transform());
    RectTransform::Of(label)->SetSizeDelta({300, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "84";
    text->fontSize = 40;
    // The shadow's alpha of 0.8 times the group's 0.5 gives the 0.4 expected below.
    text->shadow = Color{0, 0, 0, 0.8f};
    Canvas::UpdateAll();
    UiRenderList list;
    AppendWidgets(list);
    const auto& c = list.commands();
    // The shadow comes first so that the label is painted over it.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].text, "84");
    EXPECT_FLOAT_EQ(c[0].color.r, 0);
    EXPECT_FLOAT_EQ(c[0].color.a, 0.4f);  // the group's half alpha reaches the shadow too
    EXPECT_GT(c[0].rect.x, c[1].rect.x);
    EXPECT_LT(c[0].rect.y, c[1].rect.y);
    EXPECT_FLOAT_EQ(c[1].color.a, 0.5f);

    text->shadow.a = 0;  // no shadow: one command
    Canvas::UpdateAll();
    // The first list already holds two commands, so the count needs a new one.
    UiRenderList plain;
    AppendWidgets(plain);
    EXPECT_EQ(plain.commands().size(), 1u);
}
