/*
 * Checks the geometry of the UI layer by comparing computed rectangles, fill shapes, text lines
 * and draw items with values worked out by hand. Most tests build a few objects under the
 * fixture's 1080x1920 canvas, set anchors, sizes or widget fields, and read back the world
 * rectangle. Where a result depends on a layout pass, as with a new screen size or a row of tabs,
 * the test runs the canvas update before it reads anything. Screen pixels serve as world units
 * with the origin at the bottom left, so y grows upwards; the world-space canvas test is the
 * exception.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"
#include "support/UiFixture.h"

using namespace platform;

namespace {
// Here x and y are the lower-left corner. The tolerance is a thousandth of a unit, enough for
// float rounding at screen-sized coordinates.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
}  // namespace

using RectTest = UiTest;

// Each case is checked against a rectangle worked out by hand on the 1080x1920 canvas (world
// units are screen pixels, origin bottom-left).
TEST_F(RectTest, AnchorsAndPivotResolveToHandComputedRectangles) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect expected;
    };
    // The size is the anchors' span plus sizeDelta, and the pivot sits at its anchor reference
    // plus anchoredPosition. In the first case the anchor is (540, 960), the pivot lands on (590,
    // 930), and taking off half of 200x100 gives (490, 880). In the last the height is 1920 - 200
    // = 1720 and the right edge is 1080 - 10 = 1070, so x is 950.
    const Case cases[] = {
        {"centre point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {50, -30},
         {490, 880, 200, 100}},
        {"top-left point, top-left pivot", {0, 1}, {0, 1}, {0, 1}, {300, 80}, {20, -40}, {20, 1800, 300, 80}},
        {"bottom-right point, centre pivot",
         {1, 0},
         {1, 0},
         {0.5f, 0.5f},
         {100, 60},
         {-60, 40},
         {970, 10, 100, 60}},
        {"full stretch, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {10, 20, 1040, 1860}},
        {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {-100, 156}, {0, 0}, {50, 0, 980, 156}},
        {"right column stretched up",
         {1, 0},
         {1, 1},
         {1, 0.5f},
         {120, -200},
         {-10, 0},
         {950, 100, 120, 1720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = RectTransform::Create(c.what, &canvasGo->transform());
        auto* rt = RectTransform::Of(go);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(rt->worldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(RectTest, OffsetsNestedRectanglesAndScaleCompose) {
    // A stretched panel inset by offsets, a child anchored to its top-right corner, scaled 2x.
    GameObject* panel = RectTransform::Create("panel", &canvasGo->transform());
    auto* prt = RectTransform::Of(panel);
    prt->SetAnchors({0, 0}, {1, 1});
    // Offsets run from the anchored corners, with positive values pointing right and up, so the
    // upper-right offset is negative to inset the panel. That leaves 1080 - 200 = 880 by 1920 -
    // 400 = 1520.
    prt->SetOffsetMin({100, 200});
    prt->SetOffsetMax({-100, -200});
    ExpectRect(prt->worldRect(), 100, 200, 880, 1520);
    // The size delta is offsetMax minus offsetMin: (-100 - 100, -200 - 200). Equal insets on
    // opposite sides leave the centred pivot where it was, hence the zero position below.
    EXPECT_EQ(prt->sizeDelta(), (Vector2{-200, -400}));
    EXPECT_EQ(prt->anchoredPosition(), (Vector2{0, 0}));

    GameObject* child = RectTransform::Create("child", &panel->transform());
    auto* crt = RectTransform::Of(child);
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetPivot({1, 1});
    crt->SetSizeDelta({50, 40});
    crt->SetAnchoredPosition({-10, -10});
    // The panel's top-right corner is (980, 1720), so the child's pivot is at (970, 1710) and its
    // box extends 50 left and 40 down from there.
    ExpectRect(crt->worldRect(), 920, 1670, 50, 40);
    child->transform().SetLocalScale({2, 2, 1});  // scales about its pivot (the top-right corner)
    ExpectRect(crt->worldRect(), 870, 1630, 100, 80);

    // The panel's body at scale 0 has no area: nothing can touch it.
    panel->transform().SetLocalScale({0, 0, 1});
    // The point lies inside the child's rectangle from the step before (870..970 by 1630..1730),
    // so the parent's zero scale is what excludes it.
    EXPECT_FALSE(crt->worldRect().Contains({900, 1650}));
}

TEST_F(RectTest, TransformMovesAndParentResizesKeepTheLayoutConsistent) {
    GameObject* go = RectTransform::Create("top", &canvasGo->transform());
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({0, -50});
    EXPECT_NEAR(go->transform().localPosition().y, 910, 1e-3f);  // 960 - 50, from the canvas centre

    // Moving the Transform directly reads back as an anchored position.
    go->transform().SetLocalPosition({30, 860, 0});
    // The anchor is at the top centre, (0, 960) from the canvas centre, so a local position of
    // (30, 860) reads back as (30, -100).
    EXPECT_NEAR(rt->anchoredPosition().x, 30, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -100, 1e-3f);

    // A pivot change keeps the anchored position; the rectangle moves around it.
    rt->SetPivot({0.5f, 0});
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{30, -100}));
    // The pivot point stays at (570, 1820). With the pivot now on the bottom edge, the box stands
    // on that point instead of hanging from it.
    ExpectRect(rt->worldRect(), 470, 1820, 200, 100);

    // A smaller window: the element stays 100 units below the top edge.
    Canvas::SetScreenSize({540, 960});
    // The new screen size reaches the scale factor and the rectangles through this update, so it
    // has to come before the checks.
    Canvas::UpdateAll();
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-6f);
    // At half scale the pivot is at x = 270 + 15 = 285 and y = 960 - 50 = 910, and the box is 100
    // by 50 pixels.
    ExpectRect(rt->worldRect(), 235, 910, 100, 50);

    // Screen points map back into local space.
    Vector2 l = rt->ScreenToLocal({285, 935});
    // Local space has its origin at the pivot and is in canvas units: the point is 25 pixels above
    // the pivot, and 25 / 0.5 = 50.
    EXPECT_NEAR(l.x, 0, 1e-3f);
    EXPECT_NEAR(l.y, 50, 1e-3f);
}

TEST_F(RectTest, ScalerFitsAnyWindow) {
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        Vector2 screen;
        float scale;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // Expand takes the smaller of the width and height ratios to the reference and Shrink the
    // larger: a 1080x1080 window has ratios 1 and 0.5625. Matching blends them geometrically, so
    // ratios 0.5 and 1 at 0.5 give the square root of 0.5, about 0.707, where a plain average
    // would give 0.75.
    const Case cases[] = {
        {M::Expand, 0, {540, 960}, 0.5f},
        {M::Expand, 0, {1080, 1080}, 0.5625f},
        {M::Expand, 0, {2160, 1920}, 1.0f},
        {M::Shrink, 0, {1080, 1080}, 1.0f},
        {M::MatchWidthOrHeight, 0, {540, 1920}, 0.5f},
        {M::MatchWidthOrHeight, 1, {540, 1920}, 1.0f},
        {M::MatchWidthOrHeight, 0.5f, {540, 1920}, std::sqrt(0.5f)},
    };
    auto* scaler = canvasGo->GetComponent<CanvasScaler>();
    // The expected scales below hold for this reference size alone.
    EXPECT_EQ(scaler->referenceResolution, (Vector2{1080, 1920}));
    for (const Case& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFor(c.screen), c.scale, 1e-5f);
        Canvas::SetScreenSize(c.screen);
        canvas->UpdateLayout();
        // The canvas covers the window exactly.
        ExpectRect(RectTransform::Of(canvasGo)->worldRect(), 0, 0, c.screen.x, c.screen.y);
    }
    EXPECT_FLOAT_EQ(scaler->ScaleFor({0, 0}), 1.0f);  // a minimised window never divides by zero
}

namespace {
// Splits the fan into triangles that share point 0 and adds up half of each cross product. The
// absolute value makes the result the same for either winding. Fill fans use a unit square, so the
// area is directly the share of the image covered.
float FanArea(const std::vector<Vector2>& fan) {
    float a = 0;
    // Written as i + 1 < size because size - 1 would wrap round for an empty fan. Fewer than three
    // points give an area of 0.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vector2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}
// Averages the triangles' centres weighted by their areas, so uneven triangles do not pull the
// result towards the more finely split side. A fan without area returns (0, 0) instead of dividing
// by zero.
Vector2 FanCentroid(const std::vector<Vector2>& fan) {
    Vector2 c{0, 0};
    float total = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vector2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        float a = std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
        c += (fan[0] + fan[i] + fan[i + 1]) / 3.0f * a;
        total += a;
    }
    return total > 0 ? c / total : c;
}
}  // namespace

TEST_F(RectTest, FilledImagesCoverTheirFillAmount) {
    GameObject* go = Box("bar", nullptr, {0, 0}, {100, 100});
    auto* img = go->GetComponent<Image>();
    img->type = Image::Type::Filled;
    using F = Image::FillMethod;
    struct Case {
        F method;
        int origin;
        float fill;
    };
    // Radial fills from the centre of a square cover exactly their share at eighths of a turn;
    // corner and edge fans at halves.
    const Case cases[] = {{F::Horizontal, 0, 0.25f}, {F::Horizontal, 1, 0.6f},  {F::Vertical, 0, 0.3f},
                          {F::Vertical, 1, 0.9f},    {F::Radial360, 0, 0.125f}, {F::Radial360, 2, 0.5f},
                          {F::Radial360, 1, 0.75f},  {F::Radial90, 0, 0.5f},    {F::Radial90, 2, 0.5f},
                          {F::Radial180, 0, 0.5f},   {F::Radial180, 3, 0.5f}};
    for (const Case& c : cases) {
        // Packs method and origin into one number to tell the cases apart in a failure message.
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.fill);
        EXPECT_NEAR(FanArea(img->FillFan()), c.fill, 1e-4f);
    }
    // Direction: a quarter turn clockwise from the bottom covers the lower-left quarter.
    img->fillMethod = F::Radial360;
    img->fillOrigin = 0;
    img->fillClockwise = true;
    img->SetFillAmount(0.25f);
    Vector2 c = FanCentroid(img->FillFan());
    // The covered quarter is the square from (0, 0) to (0.5, 0.5), whose centre is near (0.25,
    // 0.25).
    EXPECT_LT(c.x, 0.5f);
    EXPECT_LT(c.y, 0.5f);
    img->fillClockwise = false;
    c = FanCentroid(img->FillFan());
    // The same quarter turn the other way starts from the bottom and covers the right side
    // instead.
    EXPECT_GT(c.x, 0.5f);

    img->SetFillAmount(-3);
    EXPECT_EQ(img->fillAmount(), 0);
    // A zero fill gives no points at all, not a fan collapsed to a line.
    EXPECT_TRUE(img->FillFan().empty());
    // Not-a-number fails every comparison, so a clamp that only compares could let it through. It
    // has to read as empty.
    img->SetFillAmount(std::nanf(""));
    EXPECT_EQ(img->fillAmount(), 0);
    img->SetFillAmount(7);
    EXPECT_EQ(img->fillAmount(), 1);
    EXPECT_NEAR(FanArea(img->FillFan()), 1, 1e-5f);
}

TEST_F(RectTest, LabelsWrapToTheirWidth) {
    GameObject* go = RectTransform::Create("label", &canvasGo->transform());
    RectTransform::Of(go)->SetSizeDelta({100, 50});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 20;  // the default estimate: 10 units per character
    t->text = "hello world foo";
    // At 10 units a character, 10 characters fit. "hello world" has 11 and breaks at the space;
    // "world foo" has 9 and stays whole.
    EXPECT_EQ(t->Lines(), (std::vector<std::string>{"hello", "world foo"}));
    t->text = "abcdefghijklmnop\nab";
    // A word longer than the line is cut after 10 characters, and the newline always starts a new
    // line.
    EXPECT_EQ(t->Lines(), (std::vector<std::string>{"abcdefghij", "klmnop", "ab"}));
    // The preferred width ignores wrapping: the longest source line has 16 characters, so 160. The
    // preferred height does count the wrapped lines, 3 of 20 units each.
    EXPECT_FLOAT_EQ(t->preferredWidth(), 160);
    EXPECT_FLOAT_EQ(t->preferredHeight(), 60);
    t->horizontalOverflow = Text::Overflow::Overflow;
    // With overflow on, only the newline splits the text.
    EXPECT_EQ(t->Lines().size(), 2u);
    t->horizontalOverflow = Text::Overflow::Wrap;
    t->text = "我的枪我的枪我的枪我的枪";  // 12 characters without spaces wrap anywhere
    // The width counts characters, not bytes: 12 of them need 120 units and so two lines, while
    // their 36 UTF-8 bytes would make four.
    EXPECT_EQ(t->Lines().size(), 2u);
    EXPECT_FALSE(t->raycastTarget);  // labels let touches through to their button
}

TEST_F(RectTest, DrawListFollowsHierarchyOrderWithClipAndFade) {
    Box("back", nullptr, {0, 0}, {400, 400});
    GameObject* panel = RectTransform::Create("panel", &canvasGo->transform());
    RectTransform::Of(panel)->Stretch();
    // Fades everything below the panel, and is read back further down as the alpha of "inside".
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* viewport = Box("viewport", &panel->transform(), {0, 0}, {200, 200});
    viewport->AddComponent<RectMask2D>();
    Box("inside", &viewport->transform(), {0, 50}, {100, 100});
    Box("outside", &viewport->transform(), {0, 600}, {100, 100});  // clipped away entirely
    GameObject* label = RectTransform::Create("label", &panel->transform());
    label->AddComponent<Text>()->text = "hi";
    // A fully transparent image yields no draw item, just like the inactive one after it.
    Box("hidden", &panel->transform(), {0, 0}, {50, 50})->GetComponent<Image>()->color.a = 0;
    Box("off", &panel->transform(), {0, 0}, {50, 50})->SetActive(false);

    auto items = UIDrawList::Collect();
    std::vector<std::string> names;
    for (auto& it : items) names.push_back(it.graphic->gameObject()->name);
    // A parent comes before its children and siblings keep their order, so later names are drawn
    // on top.
    EXPECT_EQ(names, (std::vector<std::string>{"back", "viewport", "inside", "label"}));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[0].clipped);
    EXPECT_FLOAT_EQ(items[0].color.a, 1.0f);
    EXPECT_TRUE(items[2].clipped);
    // The clip is the viewport's rectangle, 200x200 around the screen centre (540, 960), not the
    // rectangle of "inside" itself.
    ExpectRect(items[2].clip, 440, 860, 200, 200);
    EXPECT_FLOAT_EQ(items[2].color.a, 0.5f);
    EXPECT_NEAR(items[2].corners[1].y, 1060, 1e-3f);  // upper-left corner of "inside"
}

TEST_F(RectTest, RowLayoutFollowsPreferredSizes) {
    // A 1080-wide bottom bar of five tabs; the selected one asks for 1.3 times the width.
    GameObject* bar = RectTransform::Create("bar", &canvasGo->transform());
    auto* brt = RectTransform::Of(bar);
    brt->SetAnchors({0, 0}, {1, 0});
    brt->SetPivot({0.5f, 0});
    brt->SetSizeDelta({0, 122});
    auto* row = bar->AddComponent<HorizontalLayoutGroup>();
    // Lets the row set its children's sizes from their preferred sizes, which the checks on width
    // and height below depend on.
    row->childControlWidth = row->childControlHeight = true;
    row->childAlignment = TextAnchor::MiddleCenter;
    std::vector<LayoutElement*> tabs;
    for (int i = 0; i < 5; ++i) {
        GameObject* tab = RectTransform::Create("tab" + std::to_string(i), &bar->transform());
        auto* le = tab->AddComponent<LayoutElement>();
        le->preferredWidth = 1080 / 5.0f;
        le->preferredHeight = 122;
        tabs.push_back(le);
    }
    for (auto* le : tabs)
        le->preferredWidth = le == tabs[2] ? 216 * 1.3f : 216 * 0.925f;  // 4 x 199.8 + 280.8
    Canvas::UpdateAll();
    // Adds up the widths so far. Each tab must start where the one before ended, so a gap or an
    // overlap fails at the first tab it moves.
    float x = 0;
    for (auto* le : tabs) {
        Rect r = RectTransform::Of(le->gameObject())->worldRect();
        EXPECT_NEAR(r.x, x, 1e-2f);
        EXPECT_NEAR(r.width, le->preferredWidth, 1e-2f);
        EXPECT_NEAR(r.y, 0, 1e-2f);
        EXPECT_NEAR(r.height, 122, 1e-2f);
        x += r.width;
    }
    EXPECT_NEAR(x, 1080, 1e-2f);

    // Asked for more than the bar holds (the selected tab wider, the rest at their normal width),
    // the tabs share the bar in proportion and the last one ends at its edge.
    for (auto* le : tabs) le->preferredWidth = le == tabs[4] ? 216 * 1.3f : 216;
    Canvas::UpdateAll();
    // The tabs ask for 4 x 216 + 280.8 = 1144.8 in a bar of 1080, so each shrinks by about 0.943:
    // the normal ones to about 203.8 and the wide one to about 264.9.
    const float k = 1080 / (216 * 5.3f);
    EXPECT_NEAR(RectTransform::Of(tabs[0]->gameObject())->worldRect().x, 0, 1e-2f);
    EXPECT_NEAR(RectTransform::Of(tabs[0]->gameObject())->worldRect().width, 216 * k, 1e-2f);
    EXPECT_NEAR(RectTransform::Of(tabs[4]->gameObject())->worldRect().width, 216 * 1.3f * k, 1e-2f);
    EXPECT_NEAR(RectTransform::Of(tabs[4]->gameObject())->worldRect().max().x, 1080, 1e-2f);

    // Narrower tabs are centred as a group; hidden and ignored children take no room.
    for (auto* le : tabs) le->preferredWidth = 200;
    tabs[4]->gameObject()->SetActive(false);
    tabs[3]->ignoreLayout = true;
    Canvas::UpdateAll();
    // Three tabs of 200 remain, so 480 units are spare and 240 of them fall on each side.
    EXPECT_NEAR(RectTransform::Of(tabs[0]->gameObject())->worldRect().x, (1080 - 600) / 2.0f, 1e-2f);
    EXPECT_NEAR(RectTransform::Of(tabs[2]->gameObject())->worldRect().max().x, 1080 - 240, 1e-2f);
}

TEST_F(RectTest, WorldSpaceCanvasesKeepTheirPlacementAndTakeNoTouches) {
    GameObject* bar = GameObject::Create("HealthBar");
    bar->SetActive(false);  // set up before it wakes, as a template builder does
    bar->transform().SetLocalPosition({10, 2, 30});
    bar->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* rt = bar->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 20});
    auto* c = bar->AddComponent<Canvas>();
    c->renderMode = Canvas::RenderMode::WorldSpace;
    bar->AddComponent<Image>();
    bar->SetActive(true);
    // The update that fits screen canvases to the window must leave this one's position and scale
    // as they were set.
    Canvas::UpdateAll();
    EXPECT_EQ(bar->transform().localPosition(), (Vector3{10, 2, 30}));
    Rect r = rt->worldRect();
    EXPECT_NEAR(r.width, 1, 1e-5f);
    // A width of 100 at scale 0.01 is 1 world unit, and the centred pivot at x = 10 puts the left
    // edge at 9.5.
    EXPECT_NEAR(r.x, 9.5f, 1e-5f);
    // The point is the bar's own centre in x and y, so a hit would be found here if world-space
    // canvases took part in the raycast.
    EXPECT_EQ(EventSystem::Raycast({10, 2}), nullptr);
    auto items = UIDrawList::Collect();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].worldSpace);
    EXPECT_NEAR(items[0].corners[0].z, 30, 1e-5f);
}
