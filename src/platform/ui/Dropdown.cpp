/*
 * Shows a value picked from a list of options and builds that list on demand. Show makes a blocker
 * as the canvas's last child, the list inside it and one row per option; the blocker and the rows
 * carry click relays that call back into the dropdown. The reference to the blocker doubles as the
 * open state, so Hide only has to drop the blocker with everything under it. Value changes go
 * through Set, which keeps the index, the caption and the listeners in step.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <functional>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
// A touch target that runs a callback on click (the list's items and the blocker).
class ClickRelay : public Component, public IPointerClickHandler {
public:
    std::function<void()> fn;
    void OnPointerClick(PointerEventData& e) override {
        if (e.button == 0 && fn) fn();
    }
};
}  // namespace

void Dropdown::Set(int v, bool notify) {
    int n = static_cast<int>(options.size());
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is split off because
    // std::clamp needs its upper bound not to be below the lower one.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    bool changed = v != value_;
    value_ = v;
    // Runs even when the index is the same, since the option's text may have changed. It also
    // precedes the event, so listeners see the new caption.
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    if (auto* t = captionText.get())
        t->text = value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)].text : "";
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !IsActiveAndInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (isExpanded() || !isActiveAndEnabled()) return;
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    auto* self = GetComponent<RectTransform>();
    auto* canvasRect = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
    if (!canvas || !self || !canvasRect) return;
    const ListStyle& st = listStyle;
    // The blocker is the canvas's last child, so it and the list above it are drawn over all.
    GameObject* blocker = RectTransform::Create("Blocker", &canvas->transform());
    RectTransform::Of(blocker)->Stretch();
    auto* shade = blocker->AddComponent<Image>();
    shade->color = st.shade;
    // The relays hold a Ref rather than a bare this, and test it before use, in case the dropdown
    // is gone when a click arrives.
    Ref<Dropdown> me(this);
    blocker->AddComponent<ClickRelay>()->fn = [me] {
        if (me) me->Hide();
    };
    blocker_.Reset(blocker);

    GameObject* list = RectTransform::Create("Dropdown List", &blocker->transform());
    auto* lrt = RectTransform::Of(list);
    // The pivot is the middle of the top edge, so the position worked out below is where the
    // list's top goes.
    lrt->SetPivot({0.5f, 1});
    const Rect own = self->rect();
    // Sizes in the canvas's units; the screen is the canvas's rectangle.
    const float k = std::max(1e-6f, self->worldRect().width / std::max(1e-6f, own.width));
    // k is world units per local unit: a control 200 wide that covers 100 on screen gives 0.5.
    // Local sizes are multiplied by k before they are compared with world rectangles.
    const Rect screen = canvasRect->worldRect();
    const float pad = st.padding;
    const float rowsHeight = itemHeight * static_cast<float>(options.size());
    const float height = std::min(rowsHeight + 2 * pad, screen.height / k);
    const float width = std::min(own.width, screen.width / k);
    lrt->SetSizeDelta({width, height});
    const Rect at = self->worldRect();
    // Below the control when it fits, else above it, else as low as the screen allows.
    float top = at.y;
    // World y grows upwards. With the control's bottom at 200, its height 80, a list 300 tall and
    // a screen from 0 to 1000, 200 - 300 is below 0, so the top goes to 200 + 80 + 300 = 580.
    if (top - height * k < screen.y)
        top = at.y + at.height + height * k <= screen.y + screen.height ? at.y + at.height + height * k
                                                                        : screen.y + height * k;
    top = std::min(top, screen.y + screen.height);
    float cx = at.x + at.width * 0.5f;
    // The width was capped to the screen's above, which keeps the lower bound of this clamp from
    // passing the upper one.
    cx = std::clamp(cx, screen.x + width * k * 0.5f, screen.x + screen.width - width * k * 0.5f);
    list->transform().SetPosition({cx, top, 0});
    auto* back = list->AddComponent<Image>();
    back->sprite = st.sprite;
    back->type = st.sprite.empty() ? Image::Type::Simple : Image::Type::Sliced;
    back->color = st.color;
    list_.Reset(list);
    // Rows that do not fit the screen are squeezed evenly rather than cut off.
    const float row = options.empty()
                          ? itemHeight
                          : std::min(itemHeight, (height - 2 * pad) / static_cast<float>(options.size()));
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item =
            RectTransform::Create("Item " + std::to_string(i) + ": " + options[i].text, &list->transform());
        auto* irt = RectTransform::Of(item);
        irt->SetAnchors({0, 1}, {1, 1});
        irt->SetPivot({0.5f, 1});
        // The anchors span the list's width, so a negative width delta insets the row by the
        // padding on both sides.
        irt->SetSizeDelta({-2 * pad, row});
        // Offsets run down from the list's top edge: with padding 10 and rows of 80, row 2 starts
        // at -170.
        irt->SetAnchoredPosition({0, -pad - row * static_cast<float>(i)});
        auto* rowImage = item->AddComponent<Image>();
        rowImage->sprite = st.itemSprite;
        rowImage->type = st.itemSprite.empty() ? Image::Type::Simple : Image::Type::Sliced;
        rowImage->color = static_cast<int>(i) == value_ ? st.selectedColor : st.itemColor;
        int index = static_cast<int>(i);
        item->AddComponent<ClickRelay>()->fn = [me, index] {
            if (!me) return;
            // The list closes before the value changes, so a listener finds the dropdown collapsed
            // and may open it again.
            me->Hide();
            me->SetValue(index);
        };
        GameObject* label = RectTransform::Create("Item Label", &item->transform());
        RectTransform::Of(label)->Stretch();
        auto* t = label->AddComponent<Text>();
        t->text = options[i].text;
        t->alignment = TextAnchor::MiddleCenter;
        t->raycastTarget = false;
        if (captionText) {
            t->fontSize = captionText->fontSize;
            t->font = captionText->font;
            t->color = captionText->color;
        }
        if (st.textColorSet) t->color = st.textColor;
    }
}

// Reorders only when the blocker is not already last, so an open list does not touch the hierarchy
// every frame.
void Dropdown::LateUpdate() {
    // Something made after the list opened (a tip, a pop-up) must not cover it.
    if (GameObject* b = blocker_.get();
        b && b->transform().parent() &&
        b->transform().GetSiblingIndex() + 1 != b->transform().parent()->childCount())
        b->transform().SetAsLastSibling();
}

void Dropdown::Hide() {
    if (GameObject* b = blocker_.get()) {
        b->SetActive(false);
        Destroy(b);
    }
    // Clearing the references makes isExpanded false at once and turns a second Hide, as from
    // OnDisable and then OnDestroy, into a no-op.
    blocker_.Reset();
    list_.Reset();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

}  // namespace platform
