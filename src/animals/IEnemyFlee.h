#pragma once

namespace game {

// Startled by a shot nearby.
class IEnemyFlee {
public:
    virtual ~IEnemyFlee() = default;
    virtual void EnemyFlee() = 0;
};

}  // namespace game
