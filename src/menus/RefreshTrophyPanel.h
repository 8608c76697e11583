#pragma once
#include <vector>

#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
}

namespace game {

// The recharge offer: a rewarded video fills every trophy's charge at once.
class RefreshTrophyPanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_AD, btn_No;
    std::vector<int> trophygetids;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void btn_YesClick();
    void btn_NoClick();
    void Ad3CallBack();

private:
    bool listening_ = false;
};

}  // namespace game
