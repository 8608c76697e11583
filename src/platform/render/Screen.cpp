/*
 * Keeps one size for the whole process; the floor of 1 keeps aspect ratio divisions defined.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace platform {

namespace {
int gWidth = 540;
int gHeight = 960;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int w, int h) {
    gWidth = std::max(1, w);
    gHeight = std::max(1, h);
}

}  // namespace platform
