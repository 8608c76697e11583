#pragma once
#include "animals/IFoodCan.h"
#include <map>
#include <vector>

#include "data/MyEnemyData.h"
#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class ParticleEmitter;
class Transform;
}  // namespace platform

namespace game {

// One food can: falls along its throw, and when it lands on the ground lets out a scent plume
// coloured by its kind and lures the animals that eat it to the free spots around it; after
// `lasttime` seconds the plume dies out, the animals are let go and the can goes back to its pool.
class CanFood : public platform::Component, public IFoodCan {
public:
    platform::Ref<platform::ParticleEmitter> pt;
    MyEnemyData::Food food = MyEnemyData::Food::can_fish;
    float lasttime = 12.f;
    float v = 0, a = 2, t = 0, hv = 0;
    platform::Vector3 hdir{0, 0, 1};
    bool move = false;
    std::vector<platform::Ref<platform::Component>> attractedanis;  // each an IEnemyAttracted
    std::map<int, std::vector<platform::Vector3>> pos;

    // The plume's colour for a kind.
    static platform::Color ColorOf(MyEnemyData::Food kind);

    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::Collider* other) override;

    void AddHV(const platform::Vector3& dir, float speed);
    MyEnemyData::Food FoodKind() const override { return food; }
    platform::Vector3 GetOneTargetPos(platform::Transform* e) override;
    bool HasFreeSpot() const override { return !pos.empty(); }  // all 18 taken: it lures no one more
    // The landing itself (the trigger calls it on touching the ground).
    void Land();

private:
    platform::Routine TimerCR();
    bool OnGround() const;
    bool landed_ = false;
    bool touching_ = false;
};

}  // namespace game
