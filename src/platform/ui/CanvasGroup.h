#pragma once
#include "platform/scene/Component.h"

namespace platform {

class GameObject;

// A fade group: its alpha multiplies into everything below it, and it can make its subtree
// non-interactable or transparent to the pointer. Groups cascade: a child group combines with
// its ancestors' unless it sets ignoreParentGroups.
class CanvasGroup : public Component {
public:
    CanvasGroup();
    ~CanvasGroup() override;

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values for an object, from the enabled groups on it and its ancestors.
    static float EffectiveAlpha(const GameObject* go);
    static bool EffectiveInteractable(const GameObject* go);
    static bool EffectiveBlocksRaycasts(const GameObject* go);
};

}  // namespace platform
