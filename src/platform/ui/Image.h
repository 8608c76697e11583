#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace platform {

// A sprite (by resource name) in a rectangle, whole or partly filled (bars, cool-downs).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial90 the corner
    // 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right; Radial180 the edge 0 bottom,
    // 1 left, 2 top, 3 right; Radial360 the start 0 bottom, 1 right, 2 top, 3 left.

    std::string sprite;  // empty: a plain rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Sliced images: canvas units per sprite pixel of the nine-slice border (1 at the reference size).
    float pixelsPerUnitMultiplier = 1;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);  // clamped to [0, 1]; NaN reads as 0

    // The visible part as a triangle fan in unit coordinates of the rectangle ((0,0) lower-left,
    // (1,1) upper-right); empty when nothing shows. Simple images give the whole rectangle.
    std::vector<Vector2> FillFan() const;

private:
    float fillAmount_ = 1;
};

}  // namespace platform
