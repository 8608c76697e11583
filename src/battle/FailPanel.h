#pragma once
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace game {

// The defeat panel: continue with a fresh magazine (free in levels 1 to 5, for a rewarded video
// later) or give up and go back to the level list. Built from assets/ui/FailPanel.json.
class FailPanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Yes, btn_No, btn_Free;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;

    void btn_YesClick();
    void btn_NoClick();
    void btn_FreeClick();
    void Ad2CallBack();

private:
    bool listening_ = false;
};

}  // namespace game
