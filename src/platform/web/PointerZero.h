#pragma once
#include <cstdint>

#include "platform/math/Math.h"

namespace platform::web {

// Turns the page's fingers and mouse into the game's one pointer. A phone's browser (and SDL)
// follow a touch with mouse events of their own, and a second finger may land while the first
// aims: pointer 0 must see each press, drag and release exactly once. The first finger down owns
// the pointer until it lifts; the mouse's left button owns it when no finger does; mouse events
// that arrive within a short time after a touch are the browser's copies and are dropped.
class PointerZero {
public:
    enum class Phase { Down, Move, Up };
    static constexpr uint32_t kMouseAfterTouchMs = 800;

    // Positions are the game's screen pixels (origin bottom left); `ms` the event's time.
    void Finger(Phase phase, int64_t id, Vector2 pos, uint32_t ms);
    // button: 0 left, 1 right, 2 middle (only the left one is the pointer); `synthetic` marks a
    // mouse event made from a touch.
    void Mouse(Phase phase, int button, Vector2 pos, uint32_t ms, bool synthetic);
    // The page lost the pointer (focus gone): pointer 0 is released where it is.
    void Cancel();

private:
    enum class Owner { None, Mouse, Finger };
    bool MouseIsCopy(uint32_t ms, bool synthetic) const;

    Owner owner_ = Owner::None;
    int64_t finger_ = 0;
    bool touched_ = false;
    uint32_t lastTouchMs_ = 0;
};

}  // namespace platform::web
