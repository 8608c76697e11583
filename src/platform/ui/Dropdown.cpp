/*
 * Shows the chosen option in a caption and builds the list of options on demand. Show creates one
 * tree under the canvas, with the blocker at the top, then the list, the items and their labels.
 * Hide removes it all through the blocker, and blocker_ doubles as the open flag. Item clicks come
 * back through ClickRelay, which closes the list and then goes through Set like any other change
 * of value.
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

// Clamps first, so 7 with three options becomes 2, and an empty list gives 0. The caption is
// refreshed even when the value stays the same, as the option texts may have changed. Listeners
// run last and see the new state.
void Dropdown::Set(int v, bool notify) {
    int n = static_cast<int>(options.size());
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    bool changed = v != value_;
    value_ = v;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    // Options may have been removed since the value was set; the caption is then blank instead of
    // reading past the end.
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
    if (!canvas || !self) return;
    // The blocker is the canvas's last child, so it and the list above it are drawn over all.
    GameObject* blocker = RectTransform::Create("Blocker", &canvas->transform());
    RectTransform::Of(blocker)->Stretch();
    auto* shade = blocker->AddComponent<Image>();
    // Fully transparent, but still a raycast target, so it catches presses meant for what lies
    // behind.
    shade->color = {0, 0, 0, 0};
    // The tree hangs under the canvas, not under this object, so the callbacks hold a Ref and
    // check it before use.
    Ref<Dropdown> me(this);
    blocker->AddComponent<ClickRelay>()->fn = [me] {
        if (me) me->Hide();
    };
    blocker_.Reset(blocker);

    GameObject* list = RectTransform::Create("Dropdown List", &blocker->transform());
    auto* lrt = RectTransform::Of(list);
    // With the pivot at the top centre, the list hangs down from the point set below. Five options
    // of height 80 make it 400 tall.
    lrt->SetPivot({0.5f, 1});
    Rect own = self->rect();
    lrt->SetSizeDelta({own.width, itemHeight * static_cast<float>(options.size())});
    auto corners = self->GetWorldCorners();
    list->transform().SetPosition({(corners[0].x + corners[3].x) * 0.5f, corners[0].y, 0});
    list->AddComponent<Image>();
    list_.Reset(list);
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item =
            RectTransform::Create("Item " + std::to_string(i) + ": " + options[i].text, &list->transform());
        auto* irt = RectTransform::Of(item);
        // Anchored to both ends of the list's top edge, so a width delta of 0 means full width.
        // Item 2 sits at -160 when the height is 80.
        irt->SetAnchors({0, 1}, {1, 1});
        irt->SetPivot({0.5f, 1});
        irt->SetSizeDelta({0, itemHeight});
        irt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        item->AddComponent<Image>();
        int index = static_cast<int>(i);
        item->AddComponent<ClickRelay>()->fn = [me, index] {
            if (!me) return;
            // Closed before the value is set, so listeners find the list gone and may open it
            // again.
            me->Hide();
            me->SetValue(index);
        };
        GameObject* label = RectTransform::Create("Item Label", &item->transform());
        RectTransform::Of(label)->Stretch();
        auto* t = label->AddComponent<Text>();
        t->text = options[i].text;
        t->alignment = TextAnchor::MiddleCenter;
        if (captionText) {
            t->fontSize = captionText->fontSize;
            t->font = captionText->font;
            t->color = captionText->color;
        }
    }
}

void Dropdown::Hide() {
    if (GameObject* b = blocker_.get()) {
        // Switched off first, so it disappears and stops taking clicks even if Destroy removes it
        // later.
        b->SetActive(false);
        Destroy(b);
    }
    blocker_.Reset();
    list_.Reset();
}

// The list is not a child of this object and would otherwise stay on screen.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

}  // namespace platform
