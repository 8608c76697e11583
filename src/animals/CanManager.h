#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class ParticleEmitter;
class Transform;
}  // namespace platform

namespace game {

// The level's pools of food cans and their scent plumes.
class CanManager : public platform::Component {
public:
    static inline CanManager* instance = nullptr;

    platform::Ref<platform::Transform> yanpool, yanpoolactive, pool, active;
    std::vector<platform::Ref<platform::ParticleEmitter>> outpts;
    std::vector<platform::Ref<platform::GameObject>> outobjs;

    // The living animals a landed can tells about itself (handed in by the level's builder:
    // the roster lives with the wave spawner).
    std::function<std::vector<platform::Transform*>()> aliveAnimals;

    void Awake() override;
    void OnDestroy() override;

    platform::GameObject* GetOneCan(const std::string& canname);  // throws "加载不到罐头"
    void CollectOneCan(platform::GameObject* can);
    void CollectAll();
    platform::ParticleEmitter* GetOnePt();
    void CollectOnePt(platform::ParticleEmitter* pt);
    void CollectAllPt();
    void PutFire(platform::ParticleEmitter* pt);

private:
    platform::Routine PutFireCR(platform::Ref<platform::ParticleEmitter> pt);
    platform::Transform* Container(const char* name);
};

}  // namespace game
