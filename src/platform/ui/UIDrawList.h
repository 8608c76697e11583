#pragma once
#include <array>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Graphic;

// What the renderer needs to draw the widgets, in draw order (canvases by sorting order, then
// hierarchy order: parents first, earlier siblings first). Each entry points at its graphic (an
// Image, RawImage or Text: read the sprite, fill, texture or lines there) and carries the
// resolved placement and colour. Invisible graphics (inactive, disabled, fully transparent or
// without area) are left out.
struct UIDrawItem {
    const Graphic* graphic = nullptr;
    std::array<Vector3, 4>
        corners{};         // screen pixels (or world units): lower-left, upper-left, upper-right, lower-right
    Color color;           // colour x tint x fade-group alpha
    bool clipped = false;  // inside a list viewport or other mask
    Rect clip;             // screen rectangle, when clipped
    bool worldSpace = false;  // corners in world units of a world-space canvas
};

class UIDrawList {
public:
    static std::vector<UIDrawItem> Collect();
};

}  // namespace platform
