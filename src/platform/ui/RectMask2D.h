#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Clips its subtree to its own rectangle, for drawing and for the pointer (list viewports).
class RectMask2D : public Component {
public:
    RectMask2D();
    ~RectMask2D() override;

    Rect clipRect() const;  // world (screen) rectangle
    // The intersection of every enabled mask above and on `go`; `clipped` false when none.
    static Rect ClipFor(const GameObject* go, bool& clipped);
};

}  // namespace platform
