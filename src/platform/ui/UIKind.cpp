/*
 * Keeps a one-byte role tag inside each component, so Find can compare small integers in component
 * order and a caller can static_cast what it returns.
 */
#include "platform/ui/UIKind.h"

#include "platform/scene/GameObject.h"

namespace platform {

void UIKinds::Add(Component* c, UIKind k) { c->uiKind_ = static_cast<std::uint8_t>(k); }
void UIKinds::Remove(Component* c) { c->uiKind_ = static_cast<std::uint8_t>(UIKind::None); }

UIKind UIKinds::Of(const Component* c) { return static_cast<UIKind>(c->uiKind_); }

Component* UIKinds::Find(const GameObject* go, UIKind k) {
    if (!go) return nullptr;
    for (auto& c : go->components())
        if (Of(c.get()) == k) return c.get();
    return nullptr;
}

}  // namespace platform
