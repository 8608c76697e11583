#include "shop/ShopPanel.h"

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/SaveData.h"
#include "menus/UIController.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace game {

using namespace platform;

// The year decides first, because the day number starts again: from day 365 to day 1 of the next
// year is a later day. The time of day plays no part, so a gift taken just before midnight is
// available again just after it.
bool ShopPanel::GiftAvailable(const DateTime& now, const DateTime& last) {
    if (now.year != last.year) return now.year > last.year;
    return now.DayOfYear() > last.DayOfYear();
}

void ShopPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_Free = bind.Get<Button>("bg/Body/Gift/Free");
    obj_Received = bind.Object("bg/Body/Gift/Received");
    btn_AdFree = bind.Get<Button>("bg/Body/Video/AdFree");
    obj_MoneyTween = bind.Object("bg/Body/Video/MoneyTween");
    btn_Return = bind.Get<Button>("bg/Body/Return");
    obj_MoneyTween->SetActive(false);
    // The mark is static and outlives the panels; clearing it keeps an old frame number from
    // blocking a payment.
    paidFrame_ = -1;
    CheckDailyGift();
}

// The same shop is the menu's shop page and the pop-up of the shop button: pushed, it shows its
// page's body.
void ShopPanel::OnEnter() {
    if (Transform* bg = background()) bg->gameObject()->SetActive(true);
    // The day may have changed, or the other shop may have given the gift, since this panel was
    // last refreshed.
    CheckDailyGift();
    UIBase::OnEnter();
}

bool ShopPanel::IsHomePage() const {
    auto* menu = GameObject::FindObjectOfType<UIController>(true);
    Transform* bg = background();
    return menu && bg && menu->HomePage(0) == bg->gameObject();
}

bool ShopPanel::IsOpenPage() const {
    auto* menu = GameObject::FindObjectOfType<UIController>(true);
    return IsHomePage() && menu->LastOpen.get() == background()->gameObject();
}

// Pushed over the Shop tab's own page, the pop-up closes into that page: it stays as it is.
void ShopPanel::OnExit() {
    if (IsOpenPage()) return;
    UIBase::OnExit();
}

// Closed over another tab, the pop-up becomes the Shop tab's page again: whole, and hidden until
// its tab shows it.
void ShopPanel::OnClosed() {
    if (!IsHomePage()) return;
    transform().SetLocalScale(Vec3::one);
    if (Transform* b = body()) b->SetLocalScale(Vec3::one);
    background()->gameObject()->SetActive(IsOpenPage());
}

void ShopPanel::Start() {
    Log::Info("ShopPanel: last daily gift " + SaveData::Instance().gotDailyFreeGift.ToIso8601());
    Ref<ShopPanel> self(this);
    auto on = [self](Button* b, void (ShopPanel::*fn)()) {
        UIEventListener::GET(b->gameObject())->OnClick += [self, fn](GameObject*) {
            if (self) (self.get()->*fn)();
        };
    };
    on(btn_Free.get(), &ShopPanel::btn_FreeClick);
    on(btn_AdFree.get(), &ShopPanel::btn_AdFreeClick);
    UIEventListener::GET(btn_Return->gameObject())->OnClick += [self](GameObject*) {
        if (!self) return;
        // Shown as the shop page (not pushed), the close button goes back to the level page.
        auto* menu = GameObject::FindObjectOfType<UIController>(true);
        if (UIManager::Instance().Top() != self.get() && menu)
            menu->OpenHomePage(2);
        else
            UIManager::Instance().PopPanel("ShopPanel(Clone)");
    };
    EventCenter::AddListener<>(EventTypeEnum::AdFreeMoney, CallBack<>(this, &ShopPanel::Ad6CallBack));
    listening_ = true;
}

void ShopPanel::OnDestroy() {
    if (!listening_) return;
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::AdFreeMoney, CallBack<>(this, &ShopPanel::Ad6CallBack));
    } catch (const std::exception& e) {
        Log::Warning(std::string("ShopPanel: ") + e.what());
    }
}

void ShopPanel::CheckDailyGift() {
    const bool available = GiftAvailable(clock(), SaveData::Instance().gotDailyFreeGift);
    btn_Free->gameObject()->SetActive(available);
    obj_Received->SetActive(!available);
}

void ShopPanel::btn_FreeClick() {
    // Checked again here: the other shop (page or pop-up) may have given today's gift already.
    if (!GiftAvailable(clock(), SaveData::Instance().gotDailyFreeGift)) {
        CheckDailyGift();
        return;
    }
    // The date is stored before CheckDailyGift below, which reads it to swap the button for the
    // received sign.
    SaveData::Instance().gotDailyFreeGift = clock();
    UIController::Instance().AddMoney(300, 2);
    CheckDailyGift();
}

void ShopPanel::btn_AdFreeClick() { GameManager::Instance().ShowRewardAD(6); }

void ShopPanel::Ad6CallBack() {
    // If the page pays in frame 500, the pop-up called in that frame finds 500 and another payer,
    // and returns. Only the other shop is turned away.
    if (paidFrame_ == Time::frameCount() && paidBy_ != this) return;
    paidFrame_ = Time::frameCount();
    paidBy_ = this;
    const int number = Random::Range(100, 1001);
    // The text is set before the object is shown, so it appears with the new sum.
    if (Text* t = obj_MoneyTween->GetComponentInChildren<Text>(true)) t->text = "+" + std::to_string(number);
    obj_MoneyTween->SetActive(true);
    StartRoutine(HideTweenCR());
    UIController::Instance().AddMoney(number, 2);
}

Routine ShopPanel::HideTweenCR() {
    // Waits in real time, so a stopped or slowed game clock does not keep the sum on screen.
    co_await WaitForSecondsRealtime{2.f};
    obj_MoneyTween->SetActive(false);
}

}  // namespace game
