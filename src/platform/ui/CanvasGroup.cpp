/*
 * Folds the fade groups on an object and its ancestors into one alpha and two flags. The queries
 * share one upward walk and start from a neutral value, so an object under no group gets 1 or
 * true. Nothing is cached, so a changed field counts at the next call.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/UIKind.h"

namespace platform {

CanvasGroup::CanvasGroup() { UIKinds::Add(this, UIKind::CanvasGroup); }
CanvasGroup::~CanvasGroup() { UIKinds::Remove(this); }

namespace {
// Visits the enabled groups from `go` upwards until one that ignores its parents.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        bool stop = false;
        for (auto& c : g->components()) {
            if (UIKinds::Of(c.get()) != UIKind::CanvasGroup) continue;
            auto* cg = static_cast<const CanvasGroup*>(c.get());
            if (!cg->enabled()) continue;
            f(*cg);
            stop = stop || cg->ignoreParentGroups;
        }
        // Tested after the component loop, so sibling groups on this object still count.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    // Clamped per group: 0.5 under a group of 2 stays 0.5.
    ForGroups(go, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
    bool on = true;
    ForGroups(go, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
    bool on = true;
    ForGroups(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace platform
