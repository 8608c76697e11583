#pragma once

namespace platform {

class UiRenderList;

// Turns the widget tree's screen-space draw items (images, filled images, raw images, labels,
// fade-group alpha, list-view clipping) into render-list commands, in draw order. World-space
// canvases (health bars) are not drawn here. The floating combat numbers go last, on top.
void AppendWidgets(UiRenderList& list);

}  // namespace platform
