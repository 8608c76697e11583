/*
 * Runs the wheel from Update as a small state machine with two flags. A press on Get only asks for
 * the video; the AdLuckyWheel event then raises flag, and the wheel turns until its time runs out.
 * The stop angle picks the prize, which is paid at once, and flag1 holds the wheel still for half
 * a second before it returns to angle 0.
 */
#include "shop/LucklyPanel.h"

#include <cmath>

#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "menus/UIController.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RectTransform.h"
#include "services/AudioManager.h"

namespace game {

using namespace platform;

// The ranges are half-open and join without gaps: 76.8 pays 1000, not 1500. The last return covers
// the slice across zero, from 332.5 to 360 and from 0 to 24.1, so 350 and 10 both pay 500.
LucklyPanel::Prize LucklyPanel::PrizeFor(float z) {
    if (z >= 280.5f && z < 332.5f) return {200, 1};
    if (z >= 24.1f && z < 76.8f) return {1500, 6};
    if (z >= 76.8f && z < 126.7f) return {1000, 4};
    if (z >= 126.7f && z < 179.2f) return {5000, 10};
    if (z >= 179.2f && z < 228.7f) return {700, 3};
    if (z >= 228.7f && z < 280.5f) return {10000, 20};
    return {500, 2};
}

void LucklyPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    btn_Return = bind.Get<Button>("bg/Body/Return");
    btn_Get = bind.Get<Button>("bg/Body/Get");
    image = &bind.Object("bg/Body/Wheel")->transform();
    Transform& labels = bind.Object("bg/Body/Prizes")->transform();
    for (int i = 0; i < labels.childCount(); ++i) {
        Transform* t = labels.GetChild(i);
        if (auto* r = RectTransform::Of(t->gameObject())) prizes_.push_back({t, r->anchoredPosition()});
    }
}

// Turns each stored angle-0 position by the wheel's angle and moves the label there without
// rotating it. Starting from the stored position keeps rounding errors from adding up. At 90
// degrees a label from (0, 100) lands at (-100, 0).
void LucklyPanel::PlacePrizes() {
    const float a = glm::radians(Angle());
    const float c = std::cos(a), s = std::sin(a);
    for (auto& p : prizes_)
        if (auto* r = p.t ? RectTransform::Of(p.t->gameObject()) : nullptr)
            r->SetAnchoredPosition({p.at.x * c - p.at.y * s, p.at.x * s + p.at.y * c});
}

void LucklyPanel::Start() {
    Ref<LucklyPanel> self(this);
    UIEventListener::GET(btn_Get->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->GetLuckly();
    };
    UIEventListener::GET(btn_Return->gameObject())->OnClick +=
        [](GameObject*) { UIManager::Instance().PopPanel("LucklyPanel(Clone)"); };
    EventCenter::AddListener<>(EventTypeEnum::AdLuckyWheel, CallBack<>(this, &LucklyPanel::Ad1CallBack));
    listening_ = true;
}

void LucklyPanel::OnDestroy() {
    if (!listening_) return;
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::AdLuckyWheel,
                                      CallBack<>(this, &LucklyPanel::Ad1CallBack));
    } catch (const std::exception& e) {
        Log::Warning(std::string("LucklyPanel: ") + e.what());
    }
}

float LucklyPanel::Angle() const {
    float z = image->localEulerAngles().z;
    // fmod keeps the sign: -30 stays -30 here, and the next line makes it 330.
    z = std::fmod(z, 360.f);
    return z < 0 ? z + 360.f : z;
}

void LucklyPanel::GetLuckly() {
    // Only a wheel at rest and reset takes a new spin (a spin in progress or a paid wheel waits).
    if (flag || flag1 || Angle() != 0.f) return;
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    GameManager::Instance().ShowRewardAD(9);
}

void LucklyPanel::Ad1CallBack() {
    if (flag || flag1) return;  // one spin at a time
    flag = true;
    speed = static_cast<float>(Random::Range(2, 4)) + static_cast<float>(Random::Range(0, 10)) / 10.f;
}

void LucklyPanel::Update() {
    if (flag) {
        Vector3 e = image->localEulerAngles();
        // time is both countdown and brake: at speed 2.5 the frame's step is 15 degrees with 6
        // left, but 2.5 with 1 left.
        e.z = std::fmod(e.z + time * speed, 360.f);
        image->SetLocalEulerAngles(e);
        PlacePrizes();
        time -= Time::deltaTime();
        if (time <= 0) {
            time = static_cast<float>(Random::Range(5, 10));
            flag = false;
            GetRota(Angle());
            flag1 = true;
        }
    }
    if (flag1) {
        time1 -= Time::deltaTime();
        if (time1 <= 0) {
            // GetLuckly refuses a wheel that is not at 0, so this reset is what allows the next
            // spin.
            image->SetLocalEulerAngles({0, 0, 0});
            PlacePrizes();
            flag1 = false;
            time1 = 0.5f;
        }
    }
}

void LucklyPanel::GetRota(float z) {
    const Prize p = PrizeFor(z);
    UIController::Instance().AddMoney(p.money, p.coins);
}

}  // namespace game
