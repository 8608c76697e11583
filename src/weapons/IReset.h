#pragma once

namespace game {

// A pooled object's component that must be put back to its first state whenever the pool
// hands the object out again.
class IReset {
public:
    virtual ~IReset() = default;
    virtual void ResetStatus() = 0;
};

}  // namespace game
