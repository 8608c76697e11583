#pragma once
#include <vector>

#include "core/UIBase.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class GameObject;
class Image;
class ParticleEmitter;
class Text;
}  // namespace platform

namespace game {

// The level-won panel: stores the stars and the completed level as it opens, shows the stars one
// by one and pays the battle score as money, once, or twice after a rewarded video. Built from
// assets/ui/SuccessPanel.json.
class SuccessPanel : public UIBase {
public:
    platform::Ref<platform::GameObject> guang;
    std::vector<platform::Ref<platform::ParticleEmitter>> array_Star;
    std::vector<platform::Ref<platform::GameObject>> array_StarObj;
    platform::Ref<platform::Button> btn_Get, btn_Double;
    platform::Ref<platform::Text> text_Money;
    platform::Ref<platform::Image> rawImage_Trophy;

    // Stars for score S of pass score P: below 0.4 P none, then one per 0.2 P, three from 0.8 P.
    static int StarsFor(int score, int passScore);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;
    void OnExit() override;

    void btn_GetClick();
    void btn_AdGetClick();
    void Ad1CallBack();
    void SetStar();
    void SetData();
    void ResetPanel();
    void close();
    void DisableJiangBei();

private:
    platform::Routine StarsIE();
    void BackToMenu();
    bool listening_ = false;
};

}  // namespace game
