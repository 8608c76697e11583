#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// The root of a widget tree drawn over the screen. A root canvas covers the window: its
// rectangle is the window in canvas units (window pixels / scale factor) and its Transform
// scales canvas units to pixels, so world coordinates below it are screen pixels (origin
// bottom-left, as Input reports the pointer). Draw order is hierarchy order: parents before
// children, earlier siblings before later ones; canvases by sortingOrder, then enabling order.
class Canvas : public Component {
public:
    enum class RenderMode {
        ScreenSpaceOverlay,  // covers the window (above)
        WorldSpace,          // a rectangle placed in the 3D world by its Transform (health bars)
    };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { UpdateLayout(); }

    bool isRootCanvas() const;
    float scaleFactor() const;  // pixels per canvas unit (from a CanvasScaler on this object)
    // Lays out this canvas and every rectangle below it, when something there changed since the
    // last layout (a rectangle, a position, scale or rotation, a child added, removed or (de)activated,
    // a layout group's wishes) or the window or scale did.
    void UpdateLayout();

    // World-space canvases keep their own rectangle and Transform, take no pointer input and are
    // drawn by the renderer in the 3D pass. Window size in pixels; the desktop shell sets it on resize.
    // Headless default 1080x1920.
    static void SetScreenSize(Vector2 pixels);
    static Vector2 screenSize();
    // Enabled root canvases in draw order.
    static std::vector<Canvas*> RootCanvases();
    static void UpdateAll();

private:
    bool laidOut_ = false;
    RenderMode laidOutMode_ = RenderMode::ScreenSpaceOverlay;
    float laidOutScale_ = 1;
    Vector2 laidOutScreen_{0, 0};
    mutable bool root_ = true;
    mutable std::uint64_t rootCheckedAt_ = ~std::uint64_t{0};
};

}  // namespace platform
