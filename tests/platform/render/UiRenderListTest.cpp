/*
 * Checks how UiRenderList turns drawing calls into commands. Neighbouring calls with the same
 * texture and clip are merged, while the clip and alpha stacks affect whatever is added between a
 * push and its pop. The geometry tests add up triangle areas to show that sliced and partly filled
 * images cover the right space. The last test runs whole frames to show when the shared list is
 * emptied.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/RenderTexture.h"
#include "platform/render/UiRenderList.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "support/RenderFixture.h"

#include "support/UiArea.h"

using namespace platform;

using UiRenderListTest = RenderTest;

TEST_F(UiRenderListTest, RunsOfOneTextureAndClipShareACommand) {
    UiRenderList list;
    UiTexture panel{"panel", nullptr};
    list.AddRect({0, 0, 10, 10}, {1, 1, 1, 1});
    list.AddRect({10, 0, 10, 10}, {1, 0, 0, 1});
    list.AddRect({0, 0, 5, 5}, {1, 1, 1, 1}, panel);
    list.PushClip({0, 0, 100, 50});
    // Same texture as the call before, but now under a clip, so it cannot join that command.
    list.AddRect({0, 0, 5, 5}, {1, 1, 1, 1}, panel);
    list.PushClip({50, 25, 100, 100});
    // Nested clips intersect: {0, 0, 100, 50} and {50, 25, 100, 100} share x 50..100 and y 25..50,
    // which gives the 50 x 25 clip expected below.
    list.AddText({0, 0, 10, 10}, "Hi", 20, {1, 1, 1, 1});
    list.PopClip();
    list.PopClip();
    UiTexture picture{"", std::make_shared<RenderTexture>(64, 64)};
    list.AddRect({0, 0, 5, 5}, {1, 1, 1, 1}, picture);
    const auto& c = list.commands();
    // The two plain rectangles share one command; the unclipped panel, the clipped panel, the text
    // and the picture take one each.
    ASSERT_EQ(c.size(), 5u);
    // Two rectangles of two triangles each, with no shared vertices: 2 * 6.
    EXPECT_EQ(c[0].vertices.size(), 12u);
    EXPECT_FALSE(c[1].clip.has_value());
    ASSERT_TRUE(c[2].clip.has_value());
    ASSERT_TRUE(c[3].clip.has_value());
    EXPECT_EQ(c[3].type, UiCommand::Type::Text);
    EXPECT_FLOAT_EQ(c[3].clip->x, 50);
    EXPECT_FLOAT_EQ(c[3].clip->width, 50);
    EXPECT_FLOAT_EQ(c[3].clip->height, 25);
    EXPECT_FALSE(c[4].clip.has_value());
    EXPECT_TRUE(c[4].texture.renderTexture);
}

TEST_F(UiRenderListTest, FadeGroupsMultiplyAndHideWhatIsFullyFaded) {
    UiRenderList list;
    list.PushAlpha(0.5f);
    list.PushAlpha(0.5f);
    // Both groups and the colour's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2. The text after the
    // first pop keeps only the outer 0.5.
    list.AddRect({0, 0, 1, 1}, {1, 1, 1, 0.8f});
    list.PopAlpha();
    list.AddText({0, 0, 1, 1}, "x", 10, {1, 1, 1, 1});
    list.PushAlpha(0);
    // Under a zero alpha nothing is recorded, which is why only two commands are counted below.
    list.AddRect({0, 0, 1, 1}, {1, 1, 1, 1});
    list.PopAlpha();
    list.PopAlpha();
    list.PopAlpha();  // one pop too many is harmless
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_FLOAT_EQ(list.commands()[0].vertices[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(list.commands()[1].color.a, 0.5f);
}

TEST_F(UiRenderListTest, NineSliceKeepsCornersAndFilledImagesCoverTheirShare) {
    UiRenderList list;
    UiTexture t{"panel", nullptr};
    list.AddNineSlice({0, 0, 100, 40}, {1, 1, 1, 1}, t, {10, 10, 10, 10}, {0.25f, 0.25f, 0.25f, 0.25f});
    // A reference into the list's own storage, so it is read only before the Clear below.
    const auto& v = list.commands()[0].vertices;
    // Nine cells of six vertices each.
    ASSERT_EQ(v.size(), 54u);
    EXPECT_FLOAT_EQ(Area(v), 4000);
    // The bottom-left corner cell is 10 x 10 pixels and samples the sprite's corner quarter.
    EXPECT_EQ(v[2].position, Vector2(10, 10));
    EXPECT_EQ(v[2].uv, Vector2(0.25f, 0.25f));
    // Borders wider than the rectangle shrink instead of folding over.
    list.Clear();
    // Borders of 20 + 20 do not fit into 10 pixels, yet the cells must still cover exactly 10 * 10
    // = 100.
    list.AddNineSlice({0, 0, 10, 10}, {1, 1, 1, 1}, t, {20, 20, 20, 20}, {0.25f, 0.25f, 0.25f, 0.25f});
    EXPECT_NEAR(Area(list.commands()[0].vertices), 100, 1e-3f);

    struct Fill {
        FillMethod method;
        float amount;
        bool fromEnd;
        float area;
    };
    // The whole rectangle is 100 * 40 = 4000, so a quarter is 1000. An amount of 7 counts as full,
    // while -1 and NaN count as empty.
    const Fill fills[] = {
        {FillMethod::Horizontal, 0.25f, false, 1000}, {FillMethod::Horizontal, 0.25f, true, 1000},
        {FillMethod::Vertical, 0.5f, false, 2000},    {FillMethod::Radial360, 0.5f, false, 2000},
        {FillMethod::Radial360, 1.0f, false, 4000},   {FillMethod::Horizontal, 7.0f, false, 4000},
        {FillMethod::Vertical, -1.0f, false, 0},      {FillMethod::Radial360, NAN, false, 0}};
    for (const Fill& f : fills) {
        list.Clear();
        list.AddFilled({0, 0, 100, 40}, {1, 1, 1, 1}, t, f.method, f.amount, f.fromEnd);
        // An empty fill may leave no command at all, so index 0 is read only when there is one.
        float area = list.commands().empty() ? 0 : Area(list.commands()[0].vertices);
        // The relative part allows for rounding in large areas; the small constant keeps a
        // tolerance when the expected area is 0.
        EXPECT_NEAR(area, f.area, f.area * 0.01f + 1e-3f) << static_cast<int>(f.method) << " " << f.amount;
    }
    list.Clear();
    list.AddFilled({0, 0, 100, 40}, {1, 1, 1, 1}, t, FillMethod::Horizontal, 0.25f, true);
    // Filling a quarter from the far end starts at 100 - 25 = 75. The uv starts at 0.75 too, so
    // the picture is cropped rather than squeezed.
    EXPECT_FLOAT_EQ(list.commands()[0].vertices[0].position.x, 75);
    EXPECT_FLOAT_EQ(list.commands()[0].vertices[0].uv.x, 0.75f);
}

TEST_F(UiRenderListTest, RawTrianglesKeepWholeTrianglesAndFade) {
    UiRenderList list;
    UiVertex v{{0, 0}, {0, 0}, {1, 1, 1, 1}};
    list.PushAlpha(0.5f);
    list.AddTriangles({v, v, v, v, v});  // a stray fourth and fifth vertex are dropped
    // Two vertices make no triangle, so this call must not add a command.
    list.AddTriangles({v, v});
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].vertices.size(), 3u);
    EXPECT_FLOAT_EQ(list.commands()[0].vertices[0].color.a, 0.5f);
}

namespace {
// Adds one rectangle to the shared list each frame, as a widget would.
struct Painter : Component {
    void LateUpdate() override {
        UiRenderList::Current().AddRect({0, 0, 1, 1}, {1, 1, 1, 1}, UiTexture{"w", nullptr, 0});
    }
};
}  // namespace

TEST_F(UiRenderListTest, TheSharedListStartsAfreshEachFrame) {
    // The reference is kept across frames, so the test relies on Current() being the same list
    // throughout.
    auto& ui = UiRenderList::Current();
    GameObject::Create("painter")->AddComponent<Painter>();
    Frames(3);
    EXPECT_EQ(ui.commands().size(), 1u);
    // This is the telling check: rectangles left over from three frames would merge into one
    // command as well, but with 18 vertices.
    EXPECT_EQ(ui.commands()[0].vertices.size(), 6u);  // this frame's rectangle only
    // The backend appends after the frame (its widgets) without losing the frame's additions.
    ui.AddText({0, 0, 1, 1}, "a", 10, {1, 1, 1, 1});
    EXPECT_EQ(ui.commands().size(), 2u);
    Frames(1);
    EXPECT_EQ(ui.commands().size(), 1u);
}
