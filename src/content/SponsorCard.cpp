/*
 * Shows a countdown card for a reward video and reports once, through `done`, whether it ran to
 * its end. The ad presenter creates the card and sets its time and callback, Update counts down,
 * and Close reports.
 */
#include "content/SponsorCard.h"

#include <cmath>

#include "battle/WaveManager.h"
#include "core/UIEventListener.h"
#include "menus/mTextAdd.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/AdMediation.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/MaxAdManager.h"

namespace content {

using namespace platform;

void SponsorCard::Awake() {
    LayoutBinder bind(*this);
    countdown_ = bind.Get<Text>("bg/Body/Countdown/Text");
    fill_ = bind.Get<Image>("bg/Body/Bar/Fill");
    GameObject* close = bind.Get<RectTransform>("bg/Body/Close")->gameObject();
    // The handler holds a Ref, so a click after the card is gone does nothing.
    Ref<SponsorCard> self(this);
    game::UIEventListener::GET(close)->OnClick += [self](GameObject*) {
        if (self) self->Close(false);
    };
    Show();
}

// Without a callback the card stands still, which covers the time before the presenter sets it.
void SponsorCard::Update() {
    if (!done) return;
    remaining -= Time::unscaledDeltaTime();  // the game clock stands still during a video
    Show();
    if (remaining <= 0) Close(true);
}

// Rounds up, so 4.2 seconds left reads 5; of 10 seconds, the bar is then at 0.58. A length of zero
// shows a full bar.
void SponsorCard::Show() {
    const float left = std::max(0.f, remaining);
    if (countdown_)
        countdown_->text = game::mTextAdd::Local("2091", "Reward in {0}",
                                                 {std::to_string(static_cast<int>(std::ceil(left)))});
    if (fill_) fill_->SetFillAmount(seconds > 0 ? 1.f - left / seconds : 1.f);
}

// The callback is moved out and cleared first, so a second Close cannot report again.
void SponsorCard::Close(bool watchedToEnd) {
    auto d = std::move(done);
    done = nullptr;
    Destroy(gameObject());
    if (d) d(watchedToEnd);
}

void InstallAdContent() {
    // On false, `done` has not been called.
    AdMediation::SetPresenter([](float seconds, std::function<void(bool)> done) {
        GameObject* canvas = GameObject::Find("UICanvas");
        if (!canvas) return false;
        GameObject* go = Resources::Instantiate("Prefabs/UI/SponsorCard", &canvas->transform());
        auto* card = go ? go->GetComponent<SponsorCard>() : nullptr;
        if (!card) return false;
        if (auto* r = RectTransform::Of(go)) r->Stretch();
        go->transform().SetAsLastSibling();  // over every panel
        card->seconds = card->remaining = seconds;
        card->done = std::move(done);
        return true;
    });
    // The light is looked up on each call, so the hook follows the current level and does nothing
    // without one.
    game::MaxAdManager::levelAmbience = [](bool pause) {
        game::WaveManager* wave = game::WaveManager::instance();
        Light* light = wave ? wave->mainLight.get() : nullptr;
        auto* loop = light ? light->gameObject()->GetComponent<AudioSource>() : nullptr;
        if (!loop) return;
        if (pause)
            loop->Pause();
        else
            loop->Play();
    };
}

}  // namespace content
