/*
 * Three reward panels that pay through UIController::AddMoney and then close. For the two video
 * offers a press only sends a request code to GameManager; the money comes later, when the
 * matching reward event reaches the listener registered in Start and removed in OnDestroy. The
 * rate prompt needs no event: its Yes button tries to open the store page and then uncovers a
 * second button that pays.
 */
#include "shop/RewardPanels.h"

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "menus/UIController.h"
#include "platform/log/Log.h"
#include "platform/os/UrlOpener.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/DeploymentSettings.h"

namespace game {

using namespace platform;

namespace {

// Connects a button's click to a panel method. The lambda holds a Ref instead of the bare pointer
// and tests it at each click, so the method is called only while the Ref is still set.
template <class P>
void On(Button* b, P* panel, void (P::*fn)()) {
    Ref<P> self(panel);
    UIEventListener::GET(b->gameObject())->OnClick += [self, fn](GameObject*) {
        if (self) (self.get()->*fn)();
    };
}

// Adds or removes a listener, depending on `on`. Removal builds its callback afresh from the panel
// and method, so OnDestroy has to pass the same pair as Start. A standard exception from the event
// centre ends in the log and does not leave Start or OnDestroy.
template <class P>
void Listen(EventTypeEnum e, P* panel, void (P::*fn)(), bool on) {
    try {
        if (on)
            EventCenter::AddListener<>(e, CallBack<>(panel, fn));
        else
            EventCenter::RemoveListener<>(e, CallBack<>(panel, fn));
    } catch (const std::exception& ex) {
        Log::Warning(std::string("reward panel: ") + ex.what());
    }
}

void ClickSound() { AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f); }

}  // namespace

// ---- online revenue ----

void OnlineRevenuePanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_AD = bind.Get<Button>("bg/Body/AD");
    btn_No = bind.Get<Button>("bg/Body/No");
    text_Money = bind.Get<Text>("bg/Body/Amount/Text");
}

void OnlineRevenuePanel::Start() {
    On(btn_AD.get(), this, &OnlineRevenuePanel::btn_YesClick);
    On(btn_No.get(), this, &OnlineRevenuePanel::btn_NoClick);
    Listen(EventTypeEnum::AdOnlineRevenue, this, &OnlineRevenuePanel::Ad5CallBack, true);
    listening_ = true;
}

void OnlineRevenuePanel::OnDestroy() {
    // The flag skips the removal for a panel destroyed before its Start ran.
    if (listening_) Listen(EventTypeEnum::AdOnlineRevenue, this, &OnlineRevenuePanel::Ad5CallBack, false);
}

void OnlineRevenuePanel::OnEnter() {
    UIBase::OnEnter();
    SetData();
}

void OnlineRevenuePanel::SetData() {
    text_Money->text = std::to_string(GameManager::Instance().OnlineRevenue);
}

// The revenue stays in GameManager while the video is pending; Ad5CallBack collects it, or
// btn_NoClick does if the player declines.
void OnlineRevenuePanel::btn_YesClick() { GameManager::Instance().ShowRewardAD(5); }

// Both ways out of the panel end here. With 120 accrued, the video pays 240 and 10 coins, a
// refusal 120 and 5. With nothing accrued no coins are paid either, but the panel still closes.
void OnlineRevenuePanel::Pay(int factor, int coins) {
    GameManager& gm = GameManager::Instance();
    // Zeroed before paying: a second press pays nothing.
    const int amount = gm.OnlineRevenue;
    gm.OnlineRevenue = 0;
    if (amount > 0) UIController::Instance().AddMoney(amount * factor, coins);
    SetData();
    UIManager::Instance().PopPanel(gameObject()->name);
}

void OnlineRevenuePanel::Ad5CallBack() { Pay(2, 10); }
void OnlineRevenuePanel::btn_NoClick() { Pay(1, 5); }

// ---- reward money ----

void RewardMoneyPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_Get = bind.Get<Button>("bg/Body/Get");
    btn_No = bind.Get<Button>("bg/Body/No");
    count = bind.Get<Text>("bg/Body/Amount/Text");
}

void RewardMoneyPanel::Start() {
    On(btn_Get.get(), this, &RewardMoneyPanel::btn_GetClick);
    On(btn_No.get(), this, &RewardMoneyPanel::btn_NoClick);
    Listen(EventTypeEnum::AdRewardMoney, this, &RewardMoneyPanel::GetMoney, true);
    listening_ = true;
}

void RewardMoneyPanel::OnDestroy() {
    if (listening_) Listen(EventTypeEnum::AdRewardMoney, this, &RewardMoneyPanel::GetMoney, false);
}

void RewardMoneyPanel::OnEnter() {
    UIBase::OnEnter();
    // btn_NoClick leaves both buttons disabled, so a panel that is shown again needs them switched
    // back on here.
    btn_Get->SetInteractable(true);
    btn_No->SetInteractable(true);
    AudioManager::Instance().PlaySound(AudioType::失败, 1.f);
    count->text = std::to_string(Amount(GameManager::Instance().nowLevel));
}

void RewardMoneyPanel::btn_GetClick() { GameManager::Instance().ShowRewardAD(10); }

void RewardMoneyPanel::GetMoney() {
    // The sum is worked out again from nowLevel, not read from the label, so the two agree as long
    // as the level has not changed since OnEnter. Level 10 gives 20 * 10 + 280 = 480.
    UIController::Instance().AddMoney(Amount(GameManager::Instance().nowLevel), 5);
    UIManager::Instance().PopPanel("RewardMoneyPanel(Clone)");
}

void RewardMoneyPanel::btn_NoClick() {
    // Both buttons go dead before the pop, so a further press cannot count while the panel closes.
    btn_Get->SetInteractable(false);
    btn_No->SetInteractable(false);
    UIManager::Instance().PopPanel("RewardMoneyPanel(Clone)");
    ClickSound();
}

// ---- rate prompt ----

std::string RatePanel::StorePage() {
    const DeploymentSettings& s = DeploymentSettings::Instance();
    if (s.store_page.empty()) return {};
    // Trailing slashes are dropped from this copy because the path appended below begins with one.
    // A name such as a&b makes the result empty, since the & would start another query parameter.
    std::string base = s.store_page;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The package id goes into the query as it is only when it is a plain package name.
    for (unsigned char c : s.package_name)
        if (!std::isalnum(c) && c != '.' && c != '_') return {};
    return base + "/store/apps/details?id=" + s.package_name;
}

void RatePanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    RateObj = bind.Object("bg/Body/Rate");
    RewardObj = bind.Object("bg/Body/Reward");
    btn_Yes = bind.Get<Button>("bg/Body/Rate/Yes");
    btn_No = bind.Get<Button>("bg/Body/Rate/No");
    btn_Get = bind.Get<Button>("bg/Body/Reward/Get");
}

void RatePanel::Start() {
    On(btn_Yes.get(), this, &RatePanel::btn_YesClick);
    On(btn_No.get(), this, &RatePanel::btn_NoClick);
    On(btn_Get.get(), this, &RatePanel::btn_GetClick);
}

void RatePanel::OnEnter() {
    UIBase::OnEnter();
    GameManager::Instance().SetGetTrophy(false);
    AudioManager::Instance().PlaySound(AudioType::失败, 1.f);
}

void RatePanel::btn_YesClick() {
    ClickSound();
    const std::string page = StorePage();
    if (page.empty()) {
        Log::Info("rate: no store page address is set; the store page is not opened");
    } else if (std::string error; !UrlOpener::Open(page, &error)) {
        Log::Warning("rate: " + error);
    }
    // The reward half appears whether the page opened, failed to open or had no address; the
    // outcome above only changes what is logged.
    RateObj->SetActive(false);
    RewardObj->SetActive(true);
}

void RatePanel::btn_GetClick() {
    if (paid_) return;  // the visit pays once
    paid_ = true;
    UIController::Instance().AddMoney(2000, 5);
    UIManager::Instance().PopPanel("RatePanel(Clone)");
}

void RatePanel::btn_NoClick() {
    UIManager::Instance().PopPanel("RatePanel(Clone)");
    ClickSound();
}

}  // namespace game
