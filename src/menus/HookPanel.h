#pragma once
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class RawImage;
class Text;
class Transform;
}  // namespace platform

namespace game {

// The animal gallery (home page 4): one species at a time, its 3D model turning on a display
// stage, its name and money value; left and right step through the species with wrap-around.
// Built from assets/ui/HookPanel.json; one display model per species is made with it, named after
// the species' model name.
class HookPanel : public UIBase {
public:
    platform::Ref<platform::Text> Text_Name, Text_Money;
    platform::Ref<platform::Transform> text_icon;
    platform::Ref<platform::Button> Button_Left, Button_Right;
    platform::Ref<platform::Transform> EnemyPrefabDisplay;
    platform::Ref<platform::RawImage> target;
    int index = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnter() override;

    void ToLeft();
    void ToRight();
    void SetHookItemData(int x);
    void Show(int x);
    int GetTextrue(int id);  // throws GameError when species `id` has no display model
    void CloseAll();

private:
    bool shown_ = false;  // a model is on
};

}  // namespace game
