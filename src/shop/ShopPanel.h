#pragma once
#include <functional>

#include "core/UIBase.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/time/DateTime.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace game {

// The money shop: a free gift once per calendar day and a random sum for a video. Built from
// assets/ui/ShopPanel.json.
class ShopPanel : public UIBase {
public:
    platform::Ref<platform::Button> btn_Free, btn_AdFree, btn_Return;
    platform::Ref<platform::GameObject> obj_Received, obj_MoneyTween;

    // The local wall clock (tests set their own).
    static inline std::function<platform::DateTime()> clock = [] { return platform::DateTime::Now(); };
    // True when a gift taken at `last` may be taken again at `now`: a later calendar day only, so
    // a clock set back gives no second gift.
    static bool GiftAvailable(const platform::DateTime& now, const platform::DateTime& last);

    void Awake() override;
    void Start() override;
    void OnEnter() override;
    void OnExit() override;
    void OnClosed() override;
    void OnDestroy() override;

    void CheckDailyGift();
    void btn_FreeClick();
    void btn_AdFreeClick();
    void Ad6CallBack();

private:
    platform::Routine HideTweenCR();
    // This shop as the menu's Shop tab page (its background is the page), and whether the tab
    // bar shows that page now.
    bool IsHomePage() const;
    bool IsOpenPage() const;
    bool listening_ = false;
    // The shop exists as a home page and as a pushed panel, both listening: one video pays once
    // (one reward a frame at most; two videos never close in the same frame).
    static inline int paidFrame_ = -1;
    static inline const ShopPanel* paidBy_ = nullptr;
};

}  // namespace game
