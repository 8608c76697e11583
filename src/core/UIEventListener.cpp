/*
 * Forwards each pointer callback to the matching signal with this component's object as the
 * argument, skipping signals without handlers.
 */
#include "core/UIEventListener.h"

#include "platform/scene/GameObject.h"

namespace game {

// Returning the existing listener lets several callers add handlers to the same signals, so use +=
// to keep those already there.
UIEventListener* UIEventListener::GET(platform::GameObject* gb) {
    if (!gb) return nullptr;
    if (auto* l = gb->GetComponent<UIEventListener>()) return l;
    return gb->AddComponent<UIEventListener>();
}

void UIEventListener::OnPointerClick(platform::PointerEventData&) {
    if (!OnClick.empty()) OnClick(gameObject());
}
void UIEventListener::OnPointerEnter(platform::PointerEventData&) {
    if (!OnMouseEnter.empty()) OnMouseEnter(gameObject());
}
void UIEventListener::OnPointerExit(platform::PointerEventData&) {
    if (!OnMouseExit.empty()) OnMouseExit(gameObject());
}
void UIEventListener::OnPointerDown(platform::PointerEventData&) {
    if (!OnMouseDown.empty()) OnMouseDown(gameObject());
}
void UIEventListener::OnPointerUp(platform::PointerEventData&) {
    if (!OnMouseUp.empty()) OnMouseUp(gameObject());
}

}  // namespace game
