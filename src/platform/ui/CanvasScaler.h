#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// Scales a screen canvas from a reference resolution (portrait 1080x1920) to the window.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // blend of the width and height ratios (logarithmic), by `matchWidthOrHeight`
        Expand,              // the whole reference area fits inside the window
        Shrink,              // the window fits inside the reference area
    };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;  // 0 = width, 1 = height
    float scaleFactor = 1;         // for ConstantPixelSize

    // Canvas units to pixels for a window of `screen` pixels; never zero or negative.
    float ScaleFor(Vector2 screen) const;
};

}  // namespace platform
