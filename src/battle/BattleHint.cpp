#include "battle/BattleHint.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "data/SaveData.h"
#include "data/SaveManager.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/ArabicShaping.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

namespace {
// Where the finger presses and where its drag ends (reference pixels from the screen's middle),
// below the middle, where the view at "Go" puts the animal; the lowering drag ends below the
// screen's bottom edge.
constexpr Vector2 kPress{-150.f, -240.f};
constexpr Vector2 kDragEnd{170.f, -90.f};
constexpr Vector2 kLowerEnd{-120.f, -1060.f};
constexpr float kStepGap = 14.f;      // between the step cards of the row
constexpr float kReadySeconds = 2.f;  // "Ready" and "Go" first

float Smooth(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}
void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

bool BattleHint::Wanted() {
    const SaveData& s = SaveData::Instance();
    return !s.HintDone && s.CompleteLevel == 0;
}

bool BattleHint::Showing() {
    const BattleHint* h = instance;
    return h && h->running_ && h->gameObject()->activeInHierarchy() && h->group_ && h->group_->alpha > 0.05f;
}

void BattleHint::Offer(Transform* parent) {
    if (!parent || !Wanted()) {
        if (instance) Show(instance->gameObject(), false);
        return;
    }
    if (!instance) {
        GameObject* go = Resources::Instantiate("Prefabs/UI/BattleHint", parent);
        if (!go) {
            Log::Warning("BattleHint: the layout Prefabs/UI/BattleHint is missing; no hint");
            return;
        }
    }
    if (instance) instance->Begin();
}

void BattleHint::Awake() {
    LayoutBinder bind(*this);
    group_ = GetComponent<CanvasGroup>();
    if (!group_) group_ = gameObject()->AddComponent<CanvasGroup>();
    group_->blocksRaycasts = false;
    group_->interactable = false;
    finger_ = RectTransform::Of(bind.Object("Gesture/Finger"));
    ring_ = RectTransform::Of(bind.Object("Gesture/Ring"));
    hold_ = bind.Object("Gesture/Hold");
    drag_ = bind.Object("Gesture/Drag");
    release_ = bind.Object("Gesture/Release");
    lower_ = bind.Object("Lower");
    bind.Object("Goal");
    instance = this;
}

void BattleHint::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BattleHint::Begin() {
    Show(gameObject(), true);
    transform().SetAsLastSibling();
    running_ = true;
    still_ = false;
    sinceStart_ = clock_ = 0.f;
    away_ = kAwaySeconds;
    hitsAtStart_ = WeaponScript::stats.hits;
    group_->alpha = 0.f;
}

void BattleHint::Finish() {
    running_ = false;
    Show(gameObject(), false);
    SaveData& s = SaveData::Instance();
    if (s.HintDone) return;
    s.HintDone = true;
    SaveManager::Save();  // a first hit is a moment worth keeping
}

void BattleHint::ShowStill(float t, bool lowering) {
    Show(gameObject(), true);
    running_ = still_ = true;
    group_->alpha = 1.f;
    Pose(t, lowering);
}

void BattleHint::Update() {
    if (!running_ || still_) return;
    GameManager& gm = GameManager::Instance();
    // A first hit (a score comes only from one) is the hint followed.
    if (WeaponScript::stats.hits > hitsAtStart_ || gm.NowScore() > 0) {
        Finish();
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    sinceStart_ += dt;
    const bool inPlay = gm.gameState == GameState::Battle && sinceStart_ >= kReadySeconds;
    // Out of the way while the finger is down; back a moment after it lets go.
    if (Input::GetMouseButton(0))
        away_ = 0.f;
    else
        away_ += dt;
    const bool wanted = inPlay && away_ >= kAwaySeconds;
    const float target = wanted ? 1.f : 0.f;
    const float rate = wanted ? 2.5f : 8.f;  // fades in gently, gets out of the way at once
    group_->alpha = target > group_->alpha ? std::min(target, group_->alpha + rate * dt)
                                           : std::max(target, group_->alpha - rate * dt);
    if (!wanted) {
        clock_ = 0.f;
        return;
    }
    clock_ += dt;
    const int turn = static_cast<int>(clock_ / kLoopSeconds);
    Pose(std::fmod(clock_, kLoopSeconds), turn % 2 == 1);
}

// The finger's pose at `t` seconds into a turn: press (0-0.5), drag (0.5-1.6), let go (1.6-2.1),
// rest. A lowering turn drags off the bottom edge instead.
void BattleHint::Pose(float t, bool lowering) {
    RectTransform* finger = finger_.get();
    RectTransform* ring = ring_.get();
    if (!finger || !ring) return;
    const Vector2 end = lowering ? kLowerEnd : kDragEnd;
    Vector2 at = kPress;
    float press = 0.f;  // 0 lifted .. 1 pressed
    float fingerAlpha = 1.f, ringAlpha = 0.f, ringScale = 1.f;
    if (t < 0.5f) {
        press = Smooth(t / 0.5f);
        fingerAlpha = Smooth(t / 0.25f);
        ringAlpha = press;
        ringScale = 1.4f - 0.5f * press;
    } else if (t < 1.6f) {
        press = 1.f;
        at = kPress + (end - kPress) * Smooth((t - 0.5f) / 1.1f);
        ringAlpha = 1.f;
        ringScale = 0.9f;
    } else if (t < 2.1f) {
        const float k = Smooth((t - 1.6f) / 0.5f);
        at = end;
        press = 1.f - k;
        fingerAlpha = 1.f - k;
        ringAlpha = 1.f - k;
        ringScale = 0.9f + 0.9f * k;  // bursts as it lets go
    } else {
        fingerAlpha = ringAlpha = 0.f;
        at = end;
    }
    // A pressed finger sits a little lower and smaller, as seen from above.
    finger->SetAnchoredPosition(at + Vector2(6.f, -12.f - 10.f * press));
    finger->transform().SetLocalScale(Vector3(1.f - 0.12f * press));
    ring->SetAnchoredPosition(at);
    ring->transform().SetLocalScale(Vector3(ringScale));
    if (auto* img = finger->gameObject()->GetComponent<Image>()) img->color.a = fingerAlpha;
    if (auto* img = ring->gameObject()->GetComponent<Image>()) img->color.a = ringAlpha;
    // The three steps in a row, the one under way lit; a lowering turn lights its own card.
    const int step = lowering || t >= 2.3f ? -1 : t < 0.5f ? 0 : t < 1.6f ? 1 : 2;
    GameObject* cards[3] = {hold_.get(), drag_.get(), release_.get()};
    // In a right-to-left language the steps read from the right.
    const Text* first = cards[0] ? cards[0]->GetComponentInChildren<Text>() : nullptr;
    const float order = first && ReadsRightToLeft(first->text) ? -1.f : 1.f;
    for (int i = 0; i < 3; ++i) {
        Light(cards[i], i == step);
        if (RectTransform* r = cards[i] ? RectTransform::Of(cards[i]) : nullptr)
            r->SetAnchoredPosition(
                {order * (r->sizeDelta().x + kStepGap) * static_cast<float>(i - 1), r->anchoredPosition().y});
    }
    Light(lower_.get(), lowering && t >= 0.3f && t < 2.3f);
}

void BattleHint::Light(GameObject* card, bool on) {
    if (!card) return;
    if (auto* img = card->GetComponent<Image>()) {
        img->sprite = on ? "ui/button_green" : "ui/overlay_card";
        img->color = on ? Color{1.f, 1.f, 1.f, 1.f} : Color{0.08f, 0.1f, 0.12f, 0.69f};
    }
    if (auto* label = card->GetComponentInChildren<Text>()) label->color.a = on ? 1.f : 0.7f;
    card->transform().SetLocalScale(Vector3(on ? 1.06f : 1.f));
}

}  // namespace game
