/*
 * Shows one message at a time by sliding its body up, holding it and fading it out. OnEnter takes
 * the static text and hold time and starts the slide; its completion calls FadeOut, whose last
 * tween hides the panel by scaling it to zero. A new message may arrive at any stage, so OnEnter
 * first undoes what a running fade has changed.
 */
#include "menus/TipsPanel.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;

void TipsPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    image = bind.Get<Image>("bg/Body");
    tipsText = bind.Get<Text>("bg/Body/Text");
}

RectTransform* TipsPanel::BodyRect() const { return image ? image->rectTransform() : nullptr; }

void TipsPanel::Start() {
    // If OnEnter has already made the slide, the body is left alone; resetting it here would
    // disturb a message on its way up.
    if (RectTransform* r = BodyRect(); r && !tw) r->SetAnchoredPosition3D({0, -750, 0});
}

void TipsPanel::OnEnter() {
    transform().SetLocalScale(Vec3::one);
    tipsText->text = tipsStr;
    // Copied because FadeOut reads it only after the slide, when holdSeconds may already belong to
    // the next message.
    hold_ = holdSeconds;
    holdSeconds = 0;
    // FadeOut's upward drift is also targeted at the image, so this stops it together with the
    // callback that would hide the new message.
    Tweens::Kill(image.get());
    Tweens::Kill(tipsText.get());
    image->color.a = 1;
    tipsText->color.a = 1;
    RectTransform* r = BodyRect();
    r->transform().SetLocalScale(Vec3::one);
    if (!tw) {
        r->SetAnchoredPosition3D({0, -750, 0});
        Ref<RectTransform> rr(r);
        Ref<TipsPanel> self(this);
        tw = Tweens::To([] { return -750.f; },
                        [rr](float y) {
                            if (rr) rr->SetAnchoredPosition({rr->anchoredPosition().x, y});
                        },
                        -500.f, 1.f);
        // Without SetAutoKill(false) the finished slide could not be restarted for the next
        // message.
        tw->SetEase(Ease::OutExpo).SetUpdate(true).SetAutoKill(false).OnComplete([self] {
            if (self) self->FadeOut();
        });
    } else {
        tw->Restart();
    }
}

// Three half-second tweens share the delay hold_ and so end together: both alphas reach 0 while
// the body drifts from -500 to -450.
void TipsPanel::FadeOut() {
    Ref<Image> ri(image.get());
    Ref<Text> rt(tipsText.get());
    Ref<RectTransform> rr(BodyRect());
    Ref<TipsPanel> self(this);
    Tweens::To([ri] { return ri ? ri->color.a : 0.f; },
               [ri](float a) {
                   if (ri) ri->color.a = a;
               },
               0.f, 0.5f)
        ->SetDelay(hold_)
        .SetUpdate(true)
        .SetTarget(image.get());
    Tweens::To([rt] { return rt ? rt->color.a : 0.f; },
               [rt](float a) {
                   if (rt) rt->color.a = a;
               },
               0.f, 0.5f)
        ->SetDelay(hold_)
        .SetUpdate(true)
        .SetTarget(tipsText.get());
    Tweens::To([rr] { return rr ? rr->anchoredPosition().y : 0.f; },
               [rr](float y) {
                   if (rr) rr->SetAnchoredPosition({rr->anchoredPosition().x, y});
               },
               -450.f, 0.5f)
        ->SetDelay(hold_)
        .SetEase(Ease::InExpo)
        .SetUpdate(true)
        .SetTarget(image.get())
        .OnComplete([self] {
            if (self) self->transform().SetLocalScale(Vec3::zero);
        });
}

void TipsPanel::OnExit() { transform().SetLocalScale(Vec3::zero); }

}  // namespace game
