/*
 * Holds a number within a range and keeps the fill and handle anchors in step with it. Pointer
 * input becomes a fraction of the track, then a value, and ends in Set, as do the public setters
 * and range changes. Set stores, redraws and then notifies, in that order.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace platform {

void Slider::SetRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return;
    if (min > max) std::swap(min, max);
    min_ = min;
    max_ = max;
    // Fits the old value into the new range silently: 8 in 0..10 becomes 5 after SetRange(0, 5),
    // with no event.
    Set(value_, false);
}

void Slider::Set(float v, bool notify) {
    // NaN would pass through std::clamp and compare unequal to itself, so it would count as a
    // change on each call.
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    // Listeners run last, so they read the new value, and one that sets the same value again
    // causes no further event.
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Equal bounds give 0 instead of a division by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (auto* f = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reverse)
            lo[axis] = 1 - t;
        else
            hi[axis] = t;
        // At t = 0.25 a right-to-left fill spans anchors 0.75 to 1, a left-to-right one 0 to 0.25.
        f->SetAnchors(lo, hi);
    }
    if (auto* h = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // Equal anchors pin the handle to a point along the axis; across it, it still spans its
        // parent.
        lo[axis] = hi[axis] = reverse ? 1 - t : t;
        h->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    // The track is the fill's parent when there is one, else the slider itself.
    RectTransform* track = nullptr;
    // The fill's anchors are fractions of its parent, so the pointer has to be measured against
    // that same rectangle.
    if (auto* f = fillRect.get(); f && f->transform().parent())
        track = RectTransform::Of(f->transform().parent()->gameObject());
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Rect r = track->rect();
    Vector2 l = track->ScreenToLocal(screen);
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float span = vertical ? r.height : r.width;
    if (span <= 0 || !std::isfinite(l.x) || !std::isfinite(l.y)) return;
    // Both terms are relative to the pivot: with r.x = -100, width 200 and l.x = 50, t is 150 /
    // 200 = 0.75, or 0.25 once reversed.
    float t = vertical ? (l.y - r.y) / span : (l.x - r.x) / span;
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == 0 && IsActiveAndInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == 0 && IsActiveAndInteractable()) SetFromPointer(e.position);
}

}  // namespace platform
