#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class GameObject;
class Graphic;

// One active object of a canvas tree as a walk in draw order sees it, with everything inherited
// from above already combined (world matrix, fade-group alpha and touch blocking, mask clip).
struct UIWalkNode {
    GameObject* go = nullptr;
    RectTransform* rt = nullptr;  // nullptr for a plain object inside the tree
    Matrix4x4 world{1.0f};
    Rect rect;                   // local rectangle (relative to the pivot)
    float alpha = 1;             // product of the fade groups above and on it
    bool blocksRaycasts = true;  // every fade group above and on it blocks touches
    bool clipped = false;
    Rect clip;                       // screen rectangle of the masks above and on it
    std::vector<Graphic*> graphics;  // its graphics, enabled or not, in component order
    bool worldSpace = false;         // under a world-space canvas: world units, not pixels

    std::array<Vector3, 4> Corners() const;  // lower-left, upper-left, upper-right, lower-right
    Rect Bounds() const;
};

// Lays the canvases out (those that changed), then visits every active object below the enabled
// root canvases in draw order (canvases by sorting order; parents before children; siblings in
// order). Without world space it leaves out the canvases placed in the 3D world (health bars).
class UIWalk {
public:
    static void Run(const std::function<void(const UIWalkNode&)>& visit, bool withWorldSpace = true);
};

}  // namespace platform
