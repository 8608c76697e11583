#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// The tab bar's widths: every tab has the bar's width / 5, the selected one `time` times that.
class MainButtonTween : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> items;  // the five tab buttons
    float time = 1.3f;
    platform::Vector2 oldSize{0, 0};
    float speed = 8;

    void Start() override;
    void OnMouseEnter(platform::GameObject* go);

private:
    platform::Routine WidenMiddleCR();
    bool chosen_ = false;  // a tab was picked before the first frame ended: the middle one stays narrow
};

}  // namespace game
