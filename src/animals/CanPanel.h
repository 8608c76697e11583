#pragma once
#include "core/UIBase.h"
#include "data/MyEnemyData.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace game {

// The can offer: one can of each kind as a one-time gift (mode 0), or a can of the player's
// choice for a video (mode above 0). Built from assets/ui/CanPanel.json.
class CanPanel : public UIBase {
public:
    platform::Ref<platform::Button> fish_get_btn, mutton_get_btn, vegetables_get_btn, no_need_btn;

    void Awake() override;
    void OnDestroy() override;
    void OnEnter() override;

    void InitMode(int mode);
    void btn_GetClick();

private:
    void AddCanFood(MyEnemyData::Food food);
    void Close();
    bool listening_ = false;
    bool giftTaken_ = false;  // the gift pays once however often its button is pressed
};

}  // namespace game
