/*
 * Gives a mask's rectangle in world space and intersects those of all enabled masks from an object
 * up through its parents. Masks are listed in UIKinds for their lifetime.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIKind.h"

namespace platform {

RectMask2D::RectMask2D() { UIKinds::Add(this, UIKind::RectMask2D); }
RectMask2D::~RectMask2D() { UIKinds::Remove(this); }

Rect RectMask2D::clipRect() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->worldRect() : Rect{};
}

Rect RectMask2D::ClipFor(const GameObject* go, bool& clipped) {
    clipped = false;
    Rect r;
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        auto* m = g->GetComponent<RectMask2D>();
        // A disabled mask does not clip, and the walk continues above it.
        if (!m || !m->enabled()) continue;
        Rect c = m->clipRect();
        r = clipped ? Rect::Intersect(r, c) : c;
        clipped = true;
    }
    return r;
}

}  // namespace platform
