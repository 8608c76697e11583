/*
 * Flattens the widget tree into a list of draw items, in the order the tree walk visits them. Each
 * graphic passes cheap visibility tests first, and the survivors get their corners, clip and final
 * colour copied in.
 */
#include "platform/ui/UIDrawList.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UIWalk.h"

namespace platform {

std::vector<UIDrawItem> UIDrawList::Collect() {
    std::vector<UIDrawItem> out;
    UIWalk::Run([&](const UIWalkNode& n) {
        if (!n.rt) return;
        for (Graphic* g : n.graphics) {
            if (!g->enabled()) continue;
            UIDrawItem item;
            item.graphic = g;
            // The inherited fade scales alpha alone: 0.8 x 0.5 x a fade of 0.5 gives 0.2.
            item.color = {g->color.r * g->tint.r, g->color.g * g->tint.g, g->color.b * g->tint.b,
                          g->color.a * g->tint.a * n.alpha};
            if (item.color.a <= 0) continue;
            Rect wr = n.Bounds();
            // A world-space rectangle seen edge-on along z still has area in the world.
            if (n.worldSpace ? (n.rect.width <= 0 || n.rect.height <= 0) : (wr.width <= 0 || wr.height <= 0))
                continue;
            // Drops what lies wholly outside the mask; a partly covered graphic stays, with the
            // clip rectangle passed on to the renderer.
            if (n.clipped && !wr.Overlaps(n.clip)) continue;
            item.corners = n.Corners();
            item.clipped = n.clipped;
            item.clip = n.clip;
            item.worldSpace = n.worldSpace;
            out.push_back(std::move(item));
        }
    });
    return out;
}

}  // namespace platform
