#pragma once
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class GameObject;
class RawImage;
class Text;
}  // namespace platform

namespace game {

// The new player's weapon offer after an early defeat: a better gun for a rewarded video, and the
// lost level goes on with it. Built from assets/ui/RookiePanel.json, with its own weapon models on
// a display stage (named by prefab).
class RookiePanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_AdFree, btn_No;
    platform::Ref<platform::RawImage> rawImage_Weapon;
    platform::Ref<platform::Text> text_Bullet, text_Power;
    platform::Ref<platform::GameObject> tempObj;
    int WeaponIndex = 1;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

    void SetData();
    void btn_AdFreeClick();
    void btn_NoClick();
    void Ad8CallBack();

private:
    void ChooseWeapon();
    static platform::Routine waitOtherPanel(int type, float time);
    bool chosen_ = false;
    bool listening_ = false;
    bool fromLostLevel_ = false;  // opened by the battle after a defeat, not by the menu
};

}  // namespace game
