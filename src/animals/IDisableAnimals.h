#pragma once

namespace game {

// Switches an animal off when the battle is left.
class IDisableAnimals {
public:
    virtual ~IDisableAnimals() = default;
    virtual void DisableSelf() = 0;
};

}  // namespace game
