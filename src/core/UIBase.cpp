/*
 * Opens and closes a panel by tweening the scale of its body, and optionally closes it on a
 * background click. Both animations target the body and kill its running tween first, so they do
 * not compete. Callbacks hold weak references, since the panel may be gone when they run.
 */
#include "core/UIBase.h"

#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"

namespace game {

using platform::Ref;
using platform::Transform;
using platform::Tweens;
using platform::Vector3;

Transform* UIBase::background() const {
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

Transform* UIBase::body() const {
    Transform* bg = background();
    return bg && bg->childCount() > 0 ? bg->GetChild(0) : nullptr;
}

void UIBase::Awake() {
    // Read once, here: a derived panel has to set AutoPop before this runs.
    if (!AutoPop) return;
    Transform* bg = background();
    if (!bg) return;
    Ref<UIBase> self(this);
    UIEventListener::GET(bg->gameObject())->OnClick += [self](platform::GameObject*) {
        UIBase* ui = self.get();
        if (!ui) return;
        UIManager::Instance().PopPanel(ui->gameObject()->name);
        // Runs even when PopPanel closed nothing because another panel was on top.
        ui->AutoPopEvent();
    };
}

void UIBase::OnEnter() { ToBig(); }
void UIBase::OnExit() { ToSmall(); }

void UIBase::ToBig() {
    // Undoes the 0 left by a finished close, which would keep the body invisible.
    transform().SetLocalScale(platform::Vec3::one);
    Transform* b = body();
    if (!b) return;
    Tweens::Kill(b);  // a close still running must not shrink the panel afterwards
    b->SetLocalScale(platform::Vec3::zero);
    Ref<Transform> rb(b);
    Tweens::To(
        [rb] {
            return rb ? rb->localScale() : Vector3{1, 1, 1};
        },
        [rb](Vector3 v) {
            if (rb) rb->SetLocalScale(v);
        },
        platform::Vec3::one, 0.2f)
        ->SetEase(platform::Ease::OutBack)
        .SetTarget(b);
}

void UIBase::ToSmall() {
    Transform* b = body();
    // With nothing to animate, OnClosed runs before ToSmall returns.
    if (!b) {
        transform().SetLocalScale(platform::Vec3::zero);
        OnClosed();
        return;
    }
    Tweens::Kill(b);
    Ref<Transform> rb(b);
    Ref<UIBase> self(this);
    // Starts from the current scale, so a half-open body shrinks from there.
    Tweens::To(
        [rb] {
            return rb ? rb->localScale() : Vector3{0, 0, 0};
        },
        [rb](Vector3 v) {
            if (rb) rb->SetLocalScale(v);
        },
        platform::Vec3::zero, 0.2f)
        ->SetEase(platform::Ease::InBack)
        .SetTarget(b)
        .OnComplete([self] {
            if (!self) return;
            self->transform().SetLocalScale(platform::Vec3::zero);
            self->OnClosed();
        });
}

}  // namespace game
