#pragma once
#include <string>

namespace game {

// The crosshair's description of the animal under it.
class IShowEnemyInfo {
public:
    virtual ~IShowEnemyInfo() = default;
    virtual std::string GetInfo() = 0;
};

}  // namespace game
