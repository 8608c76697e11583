#include "platform/ui/UIDrawList.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace platform {

namespace {
void Visit(GameObject& go, float alpha, bool clipped, Rect clip, std::vector<UIDrawItem>& out) {
    if (!go.activeInHierarchy()) return;
    bool restart = false;
    float own = 1;
    for (auto* g : go.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        restart = restart || g->ignoreParentGroups;
        own *= std::clamp(g->alpha, 0.0f, 1.0f);
    }
    alpha = (restart ? 1.0f : alpha) * own;
    if (auto* m = go.GetComponent<RectMask2D>(); m && m->enabled()) {
        Rect r = m->clipRect();
        clip = clipped ? Rect::Intersect(clip, r) : r;
        clipped = true;
    }
    for (auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        auto* rt = g->rectTransform();
        if (!rt) continue;
        UIDrawItem item;
        item.graphic = g;
        item.color = {g->color.r * g->tint.r, g->color.g * g->tint.g, g->color.b * g->tint.b,
                      g->color.a * g->tint.a * alpha};
        if (item.color.a <= 0) continue;
        Rect wr = rt->worldRect();
        if (wr.width <= 0 || wr.height <= 0) continue;
        if (clipped && !wr.Overlaps(clip)) continue;
        item.corners = rt->GetWorldCorners();
        item.clipped = clipped;
        item.clip = clip;
        out.push_back(std::move(item));
    }
    Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) Visit(*t.GetChild(i)->gameObject(), alpha, clipped, clip, out);
}
}  // namespace

std::vector<UIDrawItem> UIDrawList::Collect() {
    std::vector<UIDrawItem> out;
    Canvas::UpdateAll();
    for (Canvas* c : Canvas::RootCanvases()) Visit(*c->gameObject(), 1.0f, false, Rect{}, out);
    return out;
}

}  // namespace platform
