/*
 * Maps component addresses to widget kinds in one shared table, so a lookup needs no type
 * inspection.
 */
#include "platform/ui/UIKind.h"

#include <unordered_map>

#include "platform/scene/GameObject.h"

namespace platform {

namespace {
std::unordered_map<const Component*, UIKind>& Table() {
    static std::unordered_map<const Component*, UIKind> t;
    return t;
}
}  // namespace

void UIKinds::Add(const Component* c, UIKind k) { Table()[c] = k; }
// Entries are keyed by address: one left behind would classify a later component allocated at the
// same place.
void UIKinds::Remove(const Component* c) { Table().erase(c); }

UIKind UIKinds::Of(const Component* c) {
    auto& t = Table();
    // Uses find because operator[] would insert an entry for each unknown component.
    auto it = t.find(c);
    return it == t.end() ? UIKind::None : it->second;
}

Component* UIKinds::Find(const GameObject* go, UIKind k) {
    if (!go) return nullptr;
    for (auto& c : go->components())
        if (Of(c.get()) == k) return c.get();
    return nullptr;
}

}  // namespace platform
