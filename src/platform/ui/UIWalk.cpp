/*
 * Walks each root canvas depth first and hands the callback one node per active object, parents
 * before children. Visit builds a node from its parent's finished node and the object's own
 * components, so matrix, fade, touch blocking and clip flow downward and nothing has to look back
 * up the tree. Components are told apart by their UIKind tag, and the static casts rely on that
 * tag matching the real type.
 */
#include "platform/ui/UIWalk.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UIKind.h"

namespace platform {

std::array<Vector3, 4> UIWalkNode::Corners() const {
    auto at = [&](float x, float y) { return Vector3(world * Vector4(x, y, 0, 1)); };
    const Rect& r = rect;
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

// The axis-aligned box around the four transformed corners, so a rotated rectangle gives a larger
// box: a 100 by 100 square turned by 45 degrees gives about 141 by 141.
Rect UIWalkNode::Bounds() const {
    auto c = Corners();
    Vector2 lo{c[0].x, c[0].y}, hi = lo;
    for (auto& p : c) {
        lo = glm::min(lo, Vector2{p.x, p.y});
        hi = glm::max(hi, Vector2{p.x, p.y});
    }
    return Rect::MinMax(lo, hi);
}

namespace {
Matrix4x4 LocalMatrix(const Transform& t) {
    return glm::translate(Matrix4x4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Matrix4x4(1.0f), t.localScale());
}

void Visit(GameObject& go, const UIWalkNode& parent, Vector2 parentSize,
           const std::function<void(const UIWalkNode&)>& f) {
    if (!go.activeInHierarchy()) return;
    UIWalkNode n;
    n.go = &go;
    n.world = parent.world * LocalMatrix(go.transform());
    bool restart = false, blocks = true;
    float alpha = 1;
    RectMask2D* mask = nullptr;
    for (auto& c : go.components()) {
        UIKind k = UIKinds::Of(c.get());
        if (k == UIKind::CanvasGroup) {
            auto* g = static_cast<CanvasGroup*>(c.get());
            if (!g->enabled()) continue;
            restart = restart || g->ignoreParentGroups;
            blocks = blocks && g->blocksRaycasts;
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        } else if (k == UIKind::RectMask2D && !mask) {
            mask = static_cast<RectMask2D*>(c.get());
        } else if (k == UIKind::Graphic) {
            n.graphics.push_back(static_cast<Graphic*>(c.get()));
        } else if (k == UIKind::RectTransform && !n.rt) {
            n.rt = static_cast<RectTransform*>(c.get());
        }
    }
    n.rect = n.rt ? n.rt->RectFor(parentSize) : Rect{};
    // A group that ignores its parents starts again from 1: under a parent alpha of 0.5, an own
    // alpha of 0.5 gives 0.25, or 0.5 with ignoreParentGroups.
    n.alpha = (restart ? 1.0f : parent.alpha) * alpha;
    n.blocksRaycasts = (restart ? true : parent.blocksRaycasts) && blocks;
    n.worldSpace = parent.worldSpace;
    n.clipped = parent.clipped;
    n.clip = parent.clip;
    // Done before the callback, so the node of the mask's own object is clipped too. Nested masks
    // only narrow: an inherited x range of 0 to 100 and an own range of 50 to 150 leave 50 to 100.
    if (mask && mask->enabled() && n.rt) {
        Rect r = n.Bounds();
        n.clip = n.clipped ? Rect::Intersect(n.clip, r) : r;
        n.clipped = true;
    }
    f(n);
    Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) Visit(*t.GetChild(i)->gameObject(), n, n.rect.size(), f);
}
}  // namespace

void UIWalk::Run(const std::function<void(const UIWalkNode&)>& visit, bool withWorldSpace) {
    auto roots = Canvas::RootCanvases();
    if (!withWorldSpace)
        std::erase_if(roots, [](const Canvas* c) { return c->renderMode == Canvas::RenderMode::WorldSpace; });
    // Every layout runs before the first callback, because Visit takes its rectangles from the
    // RectTransforms.
    for (Canvas* c : roots) c->UpdateLayout();
    for (Canvas* c : roots) {
        GameObject* go = c->gameObject();
        UIWalkNode top;
        top.worldSpace = c->renderMode == Canvas::RenderMode::WorldSpace;
        Transform* p = go->transform().parent();
        top.world = p ? p->localToWorldMatrix() : Matrix4x4(1.0f);
        Visit(*go, top, {0, 0}, visit);
    }
}

}  // namespace platform
