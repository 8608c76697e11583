#pragma once
#include "platform/scene/Component.h"

namespace platform {
class Transform;
}

namespace game {

// Base of every panel. Expected layout: the panel's first child is its full-size background
// (the click area for AutoPop); that child's first child is the body the open and close
// animations scale.
class UIBase : public platform::Component {
public:
    bool AutoPop = false;  // a click on the background closes the panel

    void Awake() override;      // overrides call it first
    virtual void OnEnter();     // shown: ToBig()
    virtual void OnPause() {}   // another panel was pushed over it
    virtual void OnResume() {}  // in front again
    virtual void OnExit();      // closed: ToSmall()
    virtual void AutoPopEvent() {}
    virtual void OnClosed() {}  // the close animation has ended: own scale 0

    // Open: own scale 1, body from 0 to 1 in 0.2 s (out-back). Close: body to 0 in 0.2 s
    // (in-back), then own scale 0 — the panel stays active.
    void ToBig();
    void ToSmall();

    platform::Transform* background() const;  // first child
    platform::Transform* body() const;        // first child of the first child
};

}  // namespace game
