/*
 * Keeps one owner for pointer 0: a press takes it when it is free, and only that owner's release
 * gives it back. Finger also notes the time of each touch event, which Mouse checks before
 * anything else.
 */
#include "platform/web/PointerZero.h"

#include "platform/input/Input.h"

namespace platform::web {

bool PointerZero::MouseIsCopy(uint32_t ms, bool synthetic) const {
    // The unsigned difference stays right when the millisecond counter wraps. After a touch at
    // 1000, a mouse event at 1800 is dropped and one at 1801 passes.
    return synthetic || (touched_ && ms - lastTouchMs_ <= kMouseAfterTouchMs);
}

void PointerZero::Finger(Phase phase, int64_t id, Vector2 pos, uint32_t ms) {
    touched_ = true;
    lastTouchMs_ = ms;
    if (phase == Phase::Down) {
        if (owner_ != Owner::None) return;  // a second finger, or the mouse holds it
        owner_ = Owner::Finger;
        finger_ = id;
        Input::Feed::PointerDown(pos, 0);
        return;
    }
    // A finger that landed while the pointer was held stays ignored until it is pressed anew, even
    // after the owner lifts.
    if (owner_ != Owner::Finger || id != finger_) return;
    if (phase == Phase::Move) {
        Input::Feed::PointerMove(pos);
    } else {
        Input::Feed::PointerUp(pos, 0);
        owner_ = Owner::None;
    }
}

void PointerZero::Mouse(Phase phase, int button, Vector2 pos, uint32_t ms, bool synthetic) {
    if (MouseIsCopy(ms, synthetic)) return;
    if (phase == Phase::Move) {
        if (owner_ != Owner::Finger) Input::Feed::PointerMove(pos);
        return;
    }
    // Other buttons skip the ownership check and go straight to the feed.
    if (button == 0) {
        if (phase == Phase::Down) {
            if (owner_ != Owner::None) return;
            owner_ = Owner::Mouse;
        } else {
            if (owner_ != Owner::Mouse) return;
            owner_ = Owner::None;
        }
    }
    if (phase == Phase::Down)
        Input::Feed::PointerDown(pos, button);
    else
        Input::Feed::PointerUp(pos, button);
}

void PointerZero::Cancel() {
    // Released where it was: a pointer left held would swallow the next press.
    if (owner_ != Owner::None) Input::Feed::PointerUp(Input::mousePosition(), 0);
    // With no owner, a late release from the former holder is ignored.
    owner_ = Owner::None;
}

}  // namespace platform::web
