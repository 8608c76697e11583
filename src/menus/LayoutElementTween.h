#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace game {

// Eases a tab button's preferred size (its LayoutElement) towards a target size, so the tab bar's
// layout group widens the selected tab smoothly.
class LayoutElementTween : public platform::Component {
public:
    platform::Vector2 currentSize{0, 0};
    platform::Vector2 targetSize{0, 0};
    float speed = 4;

    void Start() override;
    void Update() override;
    void SetPreferredSize(float x, float y);
    void UpdateSize(float x, float y, float speed);

private:
    void Write();
};

}  // namespace game
