#pragma once
#include <vector>

namespace platform {
class Transform;
}

namespace game {

// The animals a shot can startle: the level's spawner keeps the roster; a bullet finds it in the
// scene when it needs it.
class IEnemyRoster {
public:
    virtual ~IEnemyRoster() = default;
    virtual std::vector<platform::Transform*> GetAllAliveEnemy() const = 0;
};

}  // namespace game
