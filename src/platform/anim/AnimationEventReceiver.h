#pragma once
#include <string>

namespace platform {

// Implemented by components that take animation events by name. Returns whether the
// function name was one of its own.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(const std::string& function) = 0;
};

}  // namespace platform
