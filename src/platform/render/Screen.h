#pragma once

namespace platform {

// Size of the window's drawable area in pixels. The desktop backend sets it on open and resize;
// headless runs keep the portrait default so screen maths behaves the same.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);  // backend side; sizes below 1 are clamped to 1
};

}  // namespace platform
