/*
 * Gives the tabs of a bar their sizes, with one larger than the rest. Start sets the base size and
 * a click handler on each tab; a click then resizes all of them through their LayoutElementTween,
 * which is added where a tab lacks one. Until a tab is picked, a routine enlarges the third one at
 * the end of the frame.
 */
#include "menus/MainButtonTween.h"

#include "core/UIEventListener.h"
#include "menus/LayoutElementTween.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace game {

using namespace platform;

namespace {
LayoutElementTween* TweenOf(GameObject* go) {
    if (!go) return nullptr;
    auto* t = go->GetComponent<LayoutElementTween>();
    return t ? t : go->AddComponent<LayoutElementTween>();
}
}  // namespace

void MainButtonTween::Start() {
    if (items.empty())
        for (int i = 0; i < transform().childCount(); ++i)
            items.emplace_back(transform().GetChild(i)->gameObject());
    RectTransform* bar = RectTransform::Of(gameObject());
    // Without a RectTransform the bar counts as 1080 wide, which makes each tab 216.
    const float w = bar ? bar->rect().width : 1080.f;
    oldSize = {w / 5.f, 122.f};
    for (auto& item : items) {
        if (LayoutElementTween* t = TweenOf(item.get())) t->SetPreferredSize(oldSize.x, oldSize.y);
        Ref<MainButtonTween> self(this);
        Ref<GameObject> target(item.get());
        if (item)
            UIEventListener::GET(item.get())->OnClick += [self, target](GameObject*) {
                if (self) self->OnMouseEnter(target.get());
            };
    }
    StartRoutine(WidenMiddleCR());
}

Routine MainButtonTween::WidenMiddleCR() {
    co_await WaitForEndOfFrame{};
    if (!chosen_ && items.size() > 2)
        if (LayoutElementTween* t = TweenOf(items[2].get()))
            t->UpdateSize(oldSize.x * time, oldSize.y * time, speed);
}

void MainButtonTween::OnMouseEnter(GameObject* go) {
    chosen_ = true;
    for (auto& item : items) {
        LayoutElementTween* t = TweenOf(item.get());
        if (!t) continue;
        // From a base of 216 x 122 the picked tab grows to 280.8 x 158.6.
        const float k = item.get() == go ? time : 1.f;
        t->UpdateSize(oldSize.x * k, oldSize.y * k, speed);
    }
}

}  // namespace game
