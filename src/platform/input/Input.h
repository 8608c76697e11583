#pragma once
#include <string>

#include "platform/math/Math.h"

namespace platform {

enum class KeyCode {
    None,
    KeypadPlus,
    KeypadMinus,
    Space,
    Escape,
    Return,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// Pointer 0 (a finger or the mouse), keys and the pointer axes, as of the current frame.
// Backends feed it (SDL events on the desktop, a script in headless runs) before each frame.
class Input {
public:
    static bool GetMouseButton(int button);         // held
    static bool GetMouseButtonDown(int button);     // pressed this frame
    static bool GetMouseButtonUp(int button);       // released this frame
    static Vector2 mousePosition();                 // pixels, origin bottom-left
    static Vector2 mouseDelta();                    // pixels moved this frame
    static float GetAxis(const std::string& name);  // "Mouse X", "Mouse Y": this frame's movement
    static float mouseScrollDelta();
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static int touchCount();

    // Backend side.
    struct Feed {
        static void BeginFrame();  // clears this frame's edges and deltas
        static void PointerDown(Vector2 pos, int button = 0);
        static void PointerUp(Vector2 pos, int button = 0);
        static void PointerMove(Vector2 pos);
        static void Scroll(float delta);
        static void Key(KeyCode k, bool down);
        static void SetAxisScale(float pixelsToAxis);
        static void Reset();
    };
};

}  // namespace platform
