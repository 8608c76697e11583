#pragma once
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class GameObject;
struct Template;
}  // namespace platform

namespace game {

// Flying coins: each time the object is shown, `itemCount` coins burst out around it and then fly
// one after another to the main menu's money counter, which pulses as each arrives.
class AddMoneyTween : public platform::Component {
public:
    const platform::Template* item_Money = nullptr;  // the coin
    int itemCount = 0;
    std::vector<platform::Ref<platform::GameObject>> list_Item;

    void Awake() override;
    void OnEnable() override;

private:
    platform::Routine FlyIE();
};

}  // namespace game
