/*
 * Moves currentSize towards targetSize each frame and writes it to the LayoutElement, which is
 * added if absent. UpdateSize sets a target to ease to, while SetPreferredSize jumps there at
 * once.
 */
#include "menus/LayoutElementTween.h"

#include <glm/geometric.hpp>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/LayoutElement.h"

namespace game {

using namespace platform;

namespace {
LayoutElement& ElementOf(GameObject& go) {
    auto* e = go.GetComponent<LayoutElement>();
    return e ? *e : *go.AddComponent<LayoutElement>();
}
}  // namespace

void LayoutElementTween::Start() {
    LayoutElement& e = ElementOf(*gameObject());
    currentSize = targetSize = {e.preferredWidth, e.preferredHeight};
}

void LayoutElementTween::Update() {
    if (currentSize == targetSize) return;
    // The step is a share of the remaining distance: from 100 to 200 at speed 4, a 0.025 second
    // frame gives t = 0.1, so 110, then 119. The clamp stops a long frame from overshooting.
    const float t = Mathf::Clamp01(Time::deltaTime() * speed);
    currentSize = currentSize + (targetSize - currentSize) * t;
    // Shrinking steps would approach the target without a clear end; snapping lets the equality
    // test above stop the work.
    if (glm::length(targetSize - currentSize) <= 0.01f) currentSize = targetSize;
    Write();
}

void LayoutElementTween::SetPreferredSize(float x, float y) {
    currentSize = targetSize = {x, y};
    Write();
}

void LayoutElementTween::UpdateSize(float x, float y, float s) {
    targetSize = {x, y};
    speed = s;
}

void LayoutElementTween::Write() {
    LayoutElement& e = ElementOf(*gameObject());
    e.preferredWidth = currentSize.x;
    e.preferredHeight = currentSize.y;
}

}  // namespace game
