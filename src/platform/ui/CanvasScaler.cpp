/*
 * Turns a window size into one scale, from a fixed factor or the width and height ratios.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace platform {

float CanvasScaler::ScaleFor(Vector2 screen) const {
    float s = 1;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        float rx = screen.x / referenceResolution.x, ry = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                // Averaging logarithms lets ratios 2 and 0.5 cancel to 1 at m = 0.5, where a plain
                // mean gives 1.25.
                s = std::pow(2.0f, std::log2(rx) * (1 - m) + std::log2(ry) * m);
                break;
            }
            case ScreenMatchMode::Expand:
                s = std::min(rx, ry);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(rx, ry);
                break;
        }
    }
    // Canvas divides the window size by this, so a scaleFactor of 0 becomes 1.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

}  // namespace platform
