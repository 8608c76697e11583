#include "core/UIEventListener.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace game {

int UIEventProxy::Add(Fn fn) {
    handlers_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void UIEventProxy::Remove(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void UIEventProxy::operator()(platform::GameObject* go) const {
    // A handler may add or remove handlers (or clear them): run the list as it was.
    auto copy = handlers_;
    for (auto& e : copy)
        if (e.fn) e.fn(go);
}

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
