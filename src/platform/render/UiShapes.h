#pragma once
#include "platform/math/Math.h"

namespace platform {

class UiRenderList;
struct UiRect;

// Round shapes for the UI pass, built as flat-coloured triangles (no sprite needed at any size).
namespace UiShapes {

// A ring between two radii (pixels) around `centre`, its colour running from `inner` at the
// inner edge to `outer` at the outer one; an inner radius of 0 gives a disc. A ring whose colours
// differ only in alpha makes a soft edge or a glow.
void AddRing(UiRenderList& list, Vector2 centre, float innerRadius, float outerRadius, Color inner,
             Color outer, int segments = 96);

// Fills `rect` except a round hole of `radius` around `centre` (a mask seen through a tube).
// The hole may reach past the rectangle's edges; a centre outside the rectangle fills nothing.
void AddOutsideCircle(UiRenderList& list, const UiRect& rect, Vector2 centre, float radius, Color color,
                      int segments = 128);

}  // namespace UiShapes

}  // namespace platform
