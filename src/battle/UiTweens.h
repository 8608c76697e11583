#pragma once
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class CanvasGroup;
class Component;
class Graphic;
class Image;
class RectTransform;
class Transform;
}  // namespace platform

namespace game {

// Tweens of the widget values the panels animate. Each takes the widget as its kill target and
// dies with the widget's object; a null widget gives nullptr.
namespace UiTweens {
platform::TweenPtr Scale(platform::Transform* t, platform::Vector3 end, float duration);
platform::TweenPtr Move(platform::Transform* t, platform::Vector3 worldEnd, float duration);
platform::TweenPtr LocalMove(platform::Transform* t, platform::Vector3 end, float duration);
platform::TweenPtr LocalMoveX(platform::Transform* t, float x, float duration);
platform::TweenPtr Anchor(platform::RectTransform* r, platform::Vector2 end, float duration);
platform::TweenPtr Fade(platform::CanvasGroup* g, float alpha, float duration);
platform::TweenPtr Alpha(platform::Graphic* g, float alpha, float duration);  // the colour's alpha
platform::TweenPtr Fill(platform::Image* i, float fill, float duration);
// The way a pop-up closes: its fade group fades out, then the panel shrinks to nothing (at once
// when it has no group). Kills the group's running tweens first.
void FadeOutAndShrink(platform::Component& panel, platform::CanvasGroup* group, float duration);
}  // namespace UiTweens

}  // namespace game
