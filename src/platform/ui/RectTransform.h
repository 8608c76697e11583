#pragma once
#include <array>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// An axis-aligned rectangle: position of its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // Half-open on the far edges so that touching rectangles never both claim a point; an
    // empty rectangle contains nothing.
    bool Contains(Vector2 p) const {
        return width > 0 && height > 0 && p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool Overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    static Rect Intersect(const Rect& a, const Rect& b);
    bool operator==(const Rect&) const = default;
};

// The layout of a widget inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), the pivot's offset from the anchor point and the size beyond the
// anchors' span. It writes the object's Transform local position (the pivot in the parent's
// space), so scale and rotation come from the Transform and tweens of the Transform work as usual.
// A local position changed directly on the Transform is read back as a new anchored position.
class RectTransform : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    // Creates a UI object with a RectTransform under `parent` (point anchors at the centre).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static RectTransform* Of(const GameObject* go);  // nullptr when it has none

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition();
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);  // keeps the anchored position (the rectangle moves around the pivot)
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);  // z goes to the Transform
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Anchors 0..1 on both axes with zero offsets: fills the parent.
    void Stretch();
    // Sets the size along one axis regardless of the anchors (0 = horizontal, 1 = vertical).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // The same for a given parent size (tree walks pass it down instead of looking it up).
    Rect RectFor(Vector2 parentSize) const;
    // Corners in world space (lower-left, upper-left, upper-right, lower-right), with the
    // Transform's scale and rotation; under a screen canvas world space is screen pixels.
    std::array<Vector3, 4> GetWorldCorners();
    // Bounding box of the world corners.
    Rect worldRect();
    bool ContainsScreenPoint(Vector2 p) { return worldRect().Contains(p); }
    // A screen point in this rectangle's local space (relative to the pivot).
    Vector2 ScreenToLocal(Vector2 p);

    // Writes the Transform from the layout values (after a parent's size changed). Called for
    // the whole tree by Canvas::UpdateLayout; setters call it for this object.
    void ApplyLayout();
    void ApplyLayoutWith(Vector2 parentSize, Vector2 parentPivot);
    // Counts rectangles resized, re-anchored or moved by a layout: what lies under a still pointer
    // can change only when it does (or the scenes' structure does).
    static std::uint64_t changeCount();
    // Last laid out inside a parent of this size and pivot.
    bool LaidOutIn(Vector2 parentSize, Vector2 parentPivot) const {
        return laidOut_ && layoutParentSize_ == parentSize && layoutParentPivot_ == parentPivot;
    }

private:
    Vector2 ParentSize() const;
    Vector2 ParentPivot() const;
    // The anchor point the pivot is offset from, in the parent's space.
    Vector2 AnchorReference(Vector2 parentSize, Vector2 parentPivot) const;
    void SyncFromTransform();  // picks up a direct change of the Transform
    void SyncAncestors();

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{0, 0};
    Vector2 written_{0, 0};     // the local position last written
    Vector2 writtenRef_{0, 0};  // the anchor reference it was written against
    void Changed();
    bool laidOut_ = false;
    Vector2 layoutParentSize_{0, 0}, layoutParentPivot_{0, 0};
};

}  // namespace platform
