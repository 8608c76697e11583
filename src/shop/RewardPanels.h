#pragma once
// The small reward offers of the main menu and the results: online revenue, reward money and
// the rate prompt. Built from assets/ui/<Name>.json.
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace game {

// Collects the money that accrued while the game ran: as it is, or doubled for a video.
class OnlineRevenuePanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_AD, btn_No;
    platform::Ref<platform::Text> text_Money;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;

    void SetData();
    void btn_YesClick();
    void btn_NoClick();
    void Ad5CallBack();

private:
    void Pay(int factor, int coins);
    bool listening_ = false;
};

// After a won level: 20 x level + 280 for a video.
class RewardMoneyPanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Get, btn_No;
    platform::Ref<platform::Text> count;

    static int Amount(int level) { return 20 * level + 280; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnter() override;

    void btn_GetClick();
    void btn_NoClick();
    void GetMoney();

private:
    bool listening_ = false;
};

// Asks for a rating on the store page, then pays 2000 for the visit.
class RatePanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Yes, btn_No, btn_Get;
    platform::Ref<platform::GameObject> RateObj, RewardObj;

    // The store page address: <store base>/store/apps/details?id=<package>; empty without a base.
    static std::string StorePage();

    void Awake() override;
    void Start() override;
    void OnEnter() override;

    void SetData() {}
    void btn_YesClick();
    void btn_NoClick();
    void btn_GetClick();

private:
    bool paid_ = false;
};

}  // namespace game
