#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

// The level's start point: when enabled the first time it moves the menu camera to the
// player's position and has the wave manager on the same object populate the level.
class PlayerPointReset : public platform::Component {
public:
    static PlayerPointReset* instance() { return _instance; }

    platform::Ref<platform::Transform> transforms;
    platform::Vector3 M_ExitPoint{0.f};
    bool hasin = false;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    static inline PlayerPointReset* _instance = nullptr;
};

}  // namespace game
