/*
 * Passes a button-0 click to onClick while active and interactable.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !IsActiveAndInteractable()) return;
    onClick.Invoke();
}

}  // namespace platform
