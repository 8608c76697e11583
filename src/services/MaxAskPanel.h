#pragma once
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace game {

// The data-use consent prompt shown before the first ads where consent applies. The answer is
// kept in the save record and reaches the ad SDK at the next start-up; either answer lets the
// ads load now. Built from assets/ui/MaxAskPanel.json.
class MaxAskPanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Yes, btn_No;

    void Awake() override;
    void Start() override;
    void btn_YesClick();
    void btn_NoClick();

private:
    void Answer(int consent);
};

}  // namespace game
