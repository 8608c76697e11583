#pragma once

namespace game {

// Provoked into charging by a shot nearby.
class IEnemyRunAttack {
public:
    virtual ~IEnemyRunAttack() = default;
    virtual void EnemyRunAttack() = 0;
};

}  // namespace game
