#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/UiFixture.h"

using namespace platform;

namespace {
// Records the pointer events one object receives.
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(gameObject()->name + "." + what);
    }
};
}  // namespace

using EventTest = UiTest;

// A back button and, over it, a front button inside two nested fade groups; a tap at their
// shared centre reaches whichever the groups allow.
TEST_F(EventTest, DispatchThroughNestedFadeGroups) {
    struct Case {
        const char* what;
        bool outerBlocks, outerInteractable, innerBlocks, innerInteractable, innerIgnoresParents;
        const char* clicked;  // "front", "back" or "" (a non-interactable front swallows the tap)
        float alpha;          // the front button's drawn alpha
    };
    const Case cases[] = {
        {"defaults", true, true, true, true, false, "front", 0.25f},
        {"inner lets touches through", true, true, false, true, false, "back", 0.25f},
        {"outer lets touches through", false, true, true, true, false, "back", 0.25f},
        {"inner restarts the cascade", false, false, true, true, true, "front", 0.5f},
        {"outer not interactable", true, false, true, true, false, "", 0.25f},
        {"inner not interactable", true, true, true, false, false, "", 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Instance().Reset();
        SetUp();
        int front = 0, back = 0;
        GameObject* backGo = Box("back", nullptr, {0, 0}, {300, 300});
        backGo->AddComponent<Button>()->onClick.AddListener([&] { ++back; });
        GameObject* outer = RectTransform::Create("outer", &canvasGo->transform());
        RectTransform::Of(outer)->Stretch();
        auto* og = outer->AddComponent<CanvasGroup>();
        og->alpha = 0.5f;
        GameObject* inner = RectTransform::Create("inner", &outer->transform());
        RectTransform::Of(inner)->Stretch();
        auto* ig = inner->AddComponent<CanvasGroup>();
        ig->alpha = 0.5f;
        GameObject* frontGo = Box("front", &inner->transform(), {0, 0}, {200, 200});
        auto* button = frontGo->AddComponent<Button>();
        button->onClick.AddListener([&] { ++front; });
        og->blocksRaycasts = c.outerBlocks;
        og->interactable = c.outerInteractable;
        ig->blocksRaycasts = c.innerBlocks;
        ig->interactable = c.innerInteractable;
        ig->ignoreParentGroups = c.innerIgnoresParents;

        Tap({540, 960});
        EXPECT_EQ(front, std::string(c.clicked) == "front" ? 1 : 0);
        EXPECT_EQ(back, std::string(c.clicked) == "back" ? 1 : 0);
        EXPECT_NEAR(frontGo->GetComponent<Image>()->drawColor().a,
                    c.alpha * frontGo->GetComponent<Image>()->tint.a, 1e-5f);
        EXPECT_EQ(button->state() == Selectable::State::Disabled, !button->IsInteractable());
    }
}

TEST_F(EventTest, PointerSequenceClickSelectionAndHitRules) {
    std::vector<std::string> log;
    GameObject* a = Box("A", nullptr, {-300, 0}, {200, 200});
    GameObject* b = Box("B", nullptr, {300, 0}, {200, 200});
    a->AddComponent<Probe>()->log = &log;
    b->AddComponent<Probe>()->log = &log;
    auto* ab = a->AddComponent<Button>();

    Tap({240, 960});
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.down", "A.up", "A.click"}));
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), a);

    // Pressed on A, released on B: up goes to A, no click anywhere.
    log.clear();
    Press({240, 960});
    Step();
    Move({840, 960});
    Step();
    Release({840, 960});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A.down", "A.exit", "B.enter", "A.up"}));
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), a);

    // A press on nothing clears the selection; a non-interactable button cannot be selected.
    Tap({540, 1500});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
    ab->SetInteractable(false);
    Tap({240, 960});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
    ab->SetInteractable(true);

    // Not a raycast target, or disabled, or scaled to nothing: touches pass through.
    log.clear();
    GameObject* cover = Box("cover", nullptr, {-300, 0}, {400, 400});
    EXPECT_EQ(EventSystem::Raycast({240, 960}), cover);
    cover->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::Raycast({240, 960}), a);
    cover->GetComponent<Image>()->raycastTarget = true;
    cover->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(EventSystem::Raycast({240, 960}), a);
    cover->GetComponent<Image>()->SetEnabled(true);
    cover->transform().SetLocalScale({0, 0, 0});
    EXPECT_EQ(EventSystem::Raycast({240, 960}), a);
    cover->transform().SetLocalScale({1, 1, 1});
    cover->SetActive(false);
    EXPECT_EQ(EventSystem::Raycast({240, 960}), a);

    // Later siblings are drawn over earlier ones; a mask clips its children for the pointer.
    GameObject* viewport = Box("viewport", nullptr, {300, 0}, {100, 100});
    viewport->AddComponent<RectMask2D>();
    GameObject* wide = Box("wide", &viewport->transform(), {0, 0}, {600, 600});
    EXPECT_EQ(EventSystem::Raycast({840, 960}), wide);
    EXPECT_EQ(EventSystem::Raycast({840, 1040}), b);  // outside the mask: B below
}

TEST_F(EventTest, DragPastThresholdCancelsTheClick) {
    struct Dragger : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
        int begins = 0, ends = 0;
        Vector2 total{0, 0};
        void OnBeginDrag(PointerEventData&) override { ++begins; }
        void OnDrag(PointerEventData& e) override { total += e.delta; }
        void OnEndDrag(PointerEventData&) override { ++ends; }
    };
    GameObject* area = Box("area", nullptr, {0, 0}, {800, 800});
    auto* drag = area->AddComponent<Dragger>();
    GameObject* button = Box("button", &area->transform(), {0, 0}, {200, 200});
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    Press({540, 960});
    Step();
    Move({540, 965});  // below the 10 px threshold
    Step();
    EXPECT_EQ(drag->begins, 0);
    Move({540, 1060});
    Step();
    EXPECT_EQ(drag->begins, 1);
    EXPECT_FALSE(button->GetComponent<Button>()->isPressed());  // the press went to the drag
    Release({540, 1060});
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(drag->ends, 1);
    EXPECT_NEAR(drag->total.y, 95, 1e-3f);  // the move that crossed the threshold
}

TEST_F(EventTest, SliderDropdownAndTextField) {
    // Slider: the track is 600 wide centred on the screen; pressing and dragging set the value.
    GameObject* sliderGo = Box("slider", nullptr, {0, 0}, {600, 40});
    auto* slider = sliderGo->AddComponent<Slider>();
    GameObject* fillArea = RectTransform::Create("Fill Area", &sliderGo->transform());
    RectTransform::Of(fillArea)->Stretch();
    GameObject* fill = RectTransform::Create("Fill", &fillArea->transform());
    RectTransform::Of(fill)->SetSizeDelta({0, 0});
    slider->fillRect.Reset(RectTransform::Of(fill));
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Tap({240 + 150, 960});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(RectTransform::Of(fill)->worldRect().width, 150, 1e-3f);
    Press({390, 960});
    Step();
    Move({900, 960});  // past the end: clamped
    Step();
    Release({900, 960});
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1.0f}));
    slider->SetRange(0, 10);
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);

    // Drop-down: a click opens the list over everything; choosing an entry sets the value.
    GameObject* ddGo = Box("dropdown", nullptr, {0, 400}, {400, 80});
    auto* dd = ddGo->AddComponent<Dropdown>();
    GameObject* caption = RectTransform::Create("Label", &ddGo->transform());
    dd->captionText.Reset(caption->AddComponent<Text>());
    dd->options = {{"English", ""}, {"Deutsch", ""}, {"Español", ""}};
    dd->SetValueWithoutNotify(0);
    EXPECT_EQ(dd->captionText->text, "English");
    int changed = -1;
    dd->onValueChanged.AddListener([&](int v) { changed = v; });
    Tap({540, 1360});
    ASSERT_TRUE(dd->isExpanded());
    ASSERT_EQ(dd->list()->transform().childCount(), 3);
    Rect third = RectTransform::Of(dd->list()->transform().GetChild(2)->gameObject())->worldRect();
    EXPECT_NEAR(third.y, 1320 - 240, 1e-3f);  // three 80-high rows below the control
    Tap(third.center());
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(dd->captionText->text, "Español");
    Tap({540, 1360});
    ASSERT_TRUE(dd->isExpanded());
    Tap({100, 100});  // outside: the blocker closes it without a change
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(dd->value(), 2);
    dd->SetValue(99);
    EXPECT_EQ(dd->value(), 2);

    // Text field: focus by click, typed text with a limit, end of edit when the selection moves.
    GameObject* fieldGo = Box("field", nullptr, {0, -400}, {400, 80});
    auto* field = fieldGo->AddComponent<InputField>();
    field->characterLimit = 5;
    std::vector<std::string> ends;
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    EventSystem::current()->SendTextInput("ignored");  // nothing focused
    EXPECT_EQ(field->text(), "");
    Tap({540, 560});
    ASSERT_TRUE(field->isFocused());
    EventSystem::current()->SendTextInput("Jägerin\b\b");
    EXPECT_EQ(field->text(), "Jäg");
    EventSystem::current()->SendTextInput(
        "ab\x01"
        "cdef");
    EXPECT_EQ(field->text(), "Jägab");  // control bytes dropped, limit in characters
    Tap({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Jägab"}));
    field->SetTextWithoutNotify("Bob");
    EXPECT_EQ(field->text(), "Bob");

    // Left open when everything is torn down: no crash, no stray list.
    Tap({540, 1360});
    ASSERT_TRUE(dd->isExpanded());
}

// The pointer rests while the widgets change under it: a panel shown over it, a button sliding
// under it, one growing to reach it. Hover follows each change without the pointer moving, and a
// world-space canvas (a health bar) in the same place never catches it.
TEST_F(EventTest, AStillPointerFollowsWidgetsThatChangeUnderIt) {
    std::vector<std::string> log;
    GameObject* world = RectTransform::Create("bar", nullptr);
    auto* wc = world->AddComponent<Canvas>();
    wc->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform::Of(world)->SetSizeDelta({4000, 4000});
    world->AddComponent<Image>();
    world->AddComponent<Probe>()->log = &log;

    GameObject* a = Box("A", nullptr, {-300, 0}, {200, 200});
    a->AddComponent<Probe>()->log = &log;
    Move({240, 960});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter"}));

    log.clear();
    GameObject* panel = Box("panel", nullptr, {-300, 0}, {300, 300});
    panel->AddComponent<Probe>()->log = &log;
    Step();
    panel->SetActive(false);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A.exit", "panel.enter", "A.enter"}));  // no exit to the hidden

    log.clear();
    RectTransform::Of(a)->SetAnchoredPosition({300, 0});  // slides away
    Step();
    a->transform().SetLocalPosition({-300, 0, 0});  // moved back by its transform
    Step(2);
    RectTransform::Of(a)->SetAnchoredPosition({-500, 0});
    Step();
    RectTransform::Of(a)->SetSizeDelta({700, 200});  // grows back under the pointer
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A.exit", "A.enter", "A.exit", "A.enter"}));
}
