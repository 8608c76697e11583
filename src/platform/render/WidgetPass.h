#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/UiRenderList.h"

namespace platform {

class UiRenderList;

// Turns the widget tree's screen-space draw items (images, nine-slice and filled images, raw
// images, labels, fade-group alpha, list-view clipping) into render-list commands, in draw order.
// Sprites found in the sprite atlas are drawn from its pages, so neighbours share one texture.
// The floating combat numbers go last, on top.
void AppendWidgets(UiRenderList& list);

// Widgets of world-space canvases (health bars above the animals): triangles in world units,
// grouped by texture in draw order, for the 3D pass to draw with the camera's projection.
struct WorldUiVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};
struct WorldUiBatch {
    UiTexture texture;
    std::vector<WorldUiVertex> vertices;  // a triangle list
};
std::vector<WorldUiBatch> CollectWorldWidgets();

}  // namespace platform
