#pragma once
#include <vector>

#include "core/UIBase.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class Transform;
}  // namespace platform

namespace game {

// The lucky wheel: one spin per video; the wheel slows to a stop and pays the prize under the
// pointer. Built from assets/ui/LucklyPanel.json.
class LucklyPanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Return, btn_Get;
    platform::Ref<platform::Transform> image;  // the wheel
    float speed = 2.5f;
    bool flag = false;   // spinning
    bool flag1 = false;  // paid, waiting to be reset
    float time = 6.f;
    float time1 = 0.5f;

    struct Prize {
        int money, coins;
    };
    // The prize for a final wheel angle z in degrees [0, 360).
    static Prize PrizeFor(float z);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void GetLuckly();
    void Ad1CallBack();
    void GetRota(float z);

private:
    float Angle() const;  // the wheel's angle about its forward axis, 0 to 360
    void PlacePrizes();   // the prize labels ride on the wheel, upright
    struct Label {
        platform::Ref<platform::Transform> t;
        platform::Vector2 at;  // where it sits on the wheel at angle 0
    };
    std::vector<Label> prizes_;
    bool listening_ = false;
};

}  // namespace game
