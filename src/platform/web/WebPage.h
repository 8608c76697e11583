#pragma once
#include <functional>

namespace platform::web {

// What the game needs from the page around its canvas.
class WebPage {
public:
    // Once, before the window opens: no scrolling, zoom or text selection on touch; the audio
    // output resumed by the first touch, click or key (browsers start it suspended); the page's
    // visibility reported to OnVisibility.
    static void Install();
    // Fits the canvas to the screen in portrait: the whole room on a phone held upright, a
    // centred 9:16 column on a wider screen. The room is the content box of the canvas's
    // container (the viewport when it sits in the body), so a page that pads the container by the
    // safe-area insets keeps the canvas clear of notches and home bars. The drawing buffer is the CSS size
    // times the device pixel ratio. Cheap when nothing changed; call it every frame (it covers resizes and
    // turns). With fixedW and fixedH above 0 the drawing buffer keeps that size instead and is scaled (aspect
    // kept) to fit the viewport: a replay sees the screen it was recorded on. Returns the drawing-buffer size
    // and the CSS size of the canvas.
    static void FitCanvas(int fixedW, int fixedH, int& drawW, int& drawH, double& cssW, double& cssH);
    // Called with true when the page is hidden (tab switched, phone locked), false when it shows
    // again. A hidden page gets no frames, so whatever must be saved is saved from here.
    static void OnVisibility(std::function<void(bool hidden)> fn);
    // The page covers the canvas with something the player must act on first (it sets
    // Module.canvasCovered; a turn-the-phone prompt): the game should hold still meanwhile.
    static bool Covered();
};

}  // namespace platform::web
