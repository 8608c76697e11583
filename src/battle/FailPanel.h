#pragma once
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace game {

// The defeat panel: continue with a fresh magazine (free in levels 1 to 5, for a rewarded video
// later) or give up and go back to the level list. Opened after an animal has caught the hunter
// (the state is then Die) it says so and offers the level again from its start or giving up.
// Built from assets/ui/FailPanel.json.
class FailPanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Yes, btn_No, btn_Free, btn_Retry;
    // Opened for a hunter caught by an animal (not for an empty magazine).
    bool caught = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;

    void btn_YesClick();
    void btn_NoClick();
    void btn_FreeClick();
    void btn_RetryClick();
    void Ad2CallBack();

private:
    void ShowPart(const char* name, bool on);
    bool listening_ = false;
};

}  // namespace game
