/*
 * Keeps a control's pressed, hovered, selected and interactable flags and turns them into one tint
 * on its target graphic. The pointer handlers set a flag and call ApplyState, which works the
 * state out afresh. Selection is requested from the event system; the select callbacks just store
 * their flag, so that tint shows at the next ApplyState, such as the one in LateUpdate.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace platform {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

void Selectable::OnDisable() {
    pressed_ = hovered_ = false;
    ApplyState();
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Gives up the selection if this object holds it; a selection held elsewhere stays.
    if (!on && EventSystem::current() && EventSystem::current()->currentSelectedGameObject() == gameObject())
        EventSystem::current()->SetSelectedGameObject(nullptr);
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::EffectiveInteractable(gameObject());
}

Selectable::State Selectable::state() const {
    // The order is the priority: a control pressed, selected and hovered at once shows Pressed,
    // and a disabled one hides all three flags.
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (selected_) return State::Selected;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    switch (state()) {
        case State::Normal:
            g->tint = normalColor;
            break;
        case State::Highlighted:
            g->tint = highlightedColor;
            break;
        case State::Pressed:
            g->tint = pressedColor;
            break;
        case State::Selected:
            g->tint = selectedColor;
            break;
        case State::Disabled:
            g->tint = disabledColor;
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0) return;
    if (IsInteractable() && EventSystem::current())
        EventSystem::current()->SetSelectedGameObject(gameObject());
    // Recorded even when not interactable; state() masks it until interaction is allowed again.
    pressed_ = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    pressed_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyState();
}

}  // namespace platform
