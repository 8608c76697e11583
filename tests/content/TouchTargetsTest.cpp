// Every layout built on the smallest phone we support (360x640 CSS pixels): each thing a finger
// can tap is at least 44 CSS pixels each way. A tap lands on the topmost graphic that catches the
// pointer and goes to the first handler above it, so a target is its handler's own graphic and the
// catching graphics below it that reach no other handler first.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvents.h"
#include "support/LabelFit.h"
#include "support/ScreensFixture.h"

using namespace platform;

namespace {

constexpr float kMinCss = 44;
// The canvas drawn at one pixel a CSS pixel: its sizes are CSS sizes.
constexpr Vector2 kSmallPhone{360, 640};

bool Tappable(GameObject* go) {
    for (auto& c : go->components())
        if (dynamic_cast<IPointerClickHandler*>(c.get()) || dynamic_cast<IPointerDownHandler*>(c.get()))
            return true;
    return false;
}

// The area of `handler`'s graphics that catch a finger, in screen (= CSS) pixels; false when
// none does.
bool TargetRect(Transform& handler, Transform& at, Rect& out, bool& any) {
    GameObject* go = at.gameObject();
    if (&at != &handler && Tappable(go)) return any;  // its own target
    if (auto* g = go->GetComponent<Graphic>(); g && g->raycastTarget) {
        if (auto* rt = RectTransform::Of(go)) {
            Rect r = rt->worldRect();
            if (r.width > 0 && r.height > 0) {
                if (!any) {
                    out = r;
                } else {
                    const float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
                    const float x1 = std::max(out.x + out.width, r.x + r.width);
                    const float y1 = std::max(out.y + out.height, r.y + r.height);
                    out = Rect{x0, y0, x1 - x0, y1 - y0};
                }
                any = true;
            }
        }
    }
    for (int i = 0; i < at.childCount(); ++i) TargetRect(handler, *at.GetChild(i), out, any);
    return any;
}

void Collect(Transform& t, std::vector<Transform*>& out) {
    if (Tappable(t.gameObject())) out.push_back(&t);
    for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), out);
}

class TouchTargetsTest : public ScreensFixture {};

TEST_F(TouchTargetsTest, EveryTappableTargetOfEveryLayoutIsAtLeast44CssPixelsOnASmallPhone) {
    Canvas::SetScreenSize(kSmallPhone);
    Frame();
    GameObject* canvasObject = GameObject::Find("UICanvas");
    ASSERT_TRUE(canvasObject);
    Canvas* canvas = canvasObject->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    std::ostringstream small;
    int targets = 0;
    const std::vector<std::string> layouts = Layout::RegisterAll();
    ASSERT_GT(layouts.size(), 20u);
    for (const std::string& name : layouts) {
        GameObject* built = Resources::Instantiate("Prefabs/UI/" + name, &canvasObject->transform());
        ASSERT_TRUE(built) << name;
        canvas->UpdateLayout();
        std::vector<Transform*> handlers;
        Collect(built->transform(), handlers);
        for (Transform* h : handlers) {
            Rect r{};
            bool any = false;
            if (!TargetRect(*h, *h, r, any)) continue;  // nothing catches a finger for it
            ++targets;
            if (r.width + 0.5f < kMinCss || r.height + 0.5f < kMinCss)
                small << name << ": " << testsupport::PathOf(*h) << " is " << r.width << " x " << r.height
                      << " CSS px\n";
        }
        DestroyImmediate(built);
    }
    EXPECT_GT(targets, 40);
    EXPECT_EQ(small.str(), "") << "targets under " << kMinCss << " CSS px on a " << kSmallPhone.x << "x"
                               << kSmallPhone.y << " phone";
}

// Money wears one sign everywhere: the gold coin (a stack of them for a big picture), never the
// banknote, so the header, the prices, the rewards and the flying coins read as the same money.
TEST_F(TouchTargetsTest, MoneyShowsAsTheCoinInEveryLayout) {
    Frame();
    GameObject* canvasObject = GameObject::Find("UICanvas");
    ASSERT_TRUE(canvasObject);
    std::ostringstream notes;
    int coins = 0;
    for (const std::string& name : Layout::RegisterAll()) {
        GameObject* built = Resources::Instantiate("Prefabs/UI/" + name, &canvasObject->transform());
        ASSERT_TRUE(built) << name;
        for (Image* i : built->GetComponentsInChildren<Image>(true)) {
            if (i->sprite == "icons/money")
                notes << name << ": " << testsupport::PathOf(i->transform()) << "\n";
            coins += i->sprite == "icons/coin" || i->sprite == "icons/coin_stack";
        }
        DestroyImmediate(built);
    }
    EXPECT_GT(coins, 8);
    EXPECT_EQ(notes.str(), "") << "banknotes where the coin is the money sign";
}

}  // namespace
