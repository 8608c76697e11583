/*
 * Builds the panels' tweens from one generic helper, Make. Each public function passes a widget,
 * an end value and a getter and setter pair, and Make returns a tween bound to that widget.
 * FadeOutAndShrink builds on Fade and collapses the panel's scale once the fade completes.
 */
#include "battle/UiTweens.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game::UiTweens {

using namespace platform;

namespace {
// Get and Set work on a live reference, and V, the type of the end value, must match what they
// read and write.
template <class C, class V, class Get, class Set>
TweenPtr Make(C* c, V end, float duration, Get get, Set set) {
    if (!c) return nullptr;
    Ref<C> r(c);
    // Both lambdas hold a Ref, not the raw pointer. If the widget is destroyed before the tween
    // ends, reads give V{} and writes are dropped.
    auto t = Tweens::To([r, get]() -> V { return r ? get(*r) : V{}; },
                        [r, set](V v) {
                            if (C* x = r.get()) set(*x, v);
                        },
                        end, duration);
    // The target is what lets Tweens::Kill(widget) find this tween later, as FadeOutAndShrink does
    // with its group.
    t->SetTarget(c).SetLink(c->gameObject());
    return t;
}
}  // namespace

TweenPtr Scale(Transform* t, Vector3 end, float d) {
    return Make(
        t, end, d, [](Transform& x) { return x.localScale(); },
        [](Transform& x, Vector3 v) { x.SetLocalScale(v); });
}
TweenPtr Move(Transform* t, Vector3 end, float d) {
    return Make(
        t, end, d, [](Transform& x) { return x.position(); },
        [](Transform& x, Vector3 v) { x.SetPosition(v); });
}
TweenPtr LocalMove(Transform* t, Vector3 end, float d) {
    return Make(
        t, end, d, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, Vector3 v) { x.SetLocalPosition(v); });
}
TweenPtr LocalMoveX(Transform* t, float end, float d) {
    return Make(
        t, end, d, [](Transform& x) { return x.localPosition().x; },
        [](Transform& x, float v) {
            Vector3 p = x.localPosition();
            x.SetLocalPosition({v, p.y, p.z});
        });
}
TweenPtr Anchor(RectTransform* r, Vector2 end, float d) {
    return Make(
        r, end, d, [](RectTransform& x) { return x.anchoredPosition(); },
        [](RectTransform& x, Vector2 v) { x.SetAnchoredPosition(v); });
}
TweenPtr Fade(CanvasGroup* g, float a, float d) {
    return Make(
        g, a, d, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float v) { x.alpha = v; });
}
TweenPtr Alpha(Graphic* g, float a, float d) {
    return Make(
        g, a, d, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float v) { x.color.a = v; });
}
TweenPtr Fill(Image* i, float f, float d) {
    return Make(
        i, f, d, [](Image& x) { return x.fillAmount(); }, [](Image& x, float v) { x.SetFillAmount(v); });
}

void FadeOutAndShrink(Component& panel, CanvasGroup* group, float duration) {
    // Must come before the new fade is made: both share the group as target, so a later kill would
    // hit the new tween too.
    Tweens::Kill(group);
    TweenPtr fade = Fade(group, 0.f, duration);
    if (!fade) {
        panel.transform().SetLocalScale(Vec3::zero);
        return;
    }
    // The panel may be gone by the time the fade completes, so the callback checks a Ref.
    Ref<Component> self(&panel);
    fade->OnComplete([self] {
        if (self) self->transform().SetLocalScale(Vec3::zero);
    });
}

}  // namespace game::UiTweens
