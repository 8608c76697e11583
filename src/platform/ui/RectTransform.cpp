/*
 * Turns anchors, pivot, size delta and anchored position into the Transform's local position, and
 * reads rectangles back in local or world space. Setters take in any direct move of the Transform,
 * change their fields, run ApplyLayout and then call Changed. ApplyLayoutWith records the position
 * and anchor reference it wrote, and SyncFromTransform compares against that record to notice
 * outside moves. World-space queries first lay out the whole ancestor chain.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/UIKind.h"

namespace platform {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    Vector2 lo = glm::max(a.min(), b.min());
    Vector2 hi = glm::min(a.max(), b.max());
    // Disjoint inputs would give a negative size; this collapses them to an empty rectangle. For
    // spans 0..10 and 20..30, lo is 20 and hi is raised from 10 to 20, so the width is 0.
    hi = glm::max(lo, hi);
    return MinMax(lo, hi);
}

RectTransform::RectTransform() { UIKinds::Add(this, UIKind::RectTransform); }
RectTransform::~RectTransform() { UIKinds::Remove(this); }

GameObject* RectTransform::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* RectTransform::Of(const GameObject* go) {
    // The cast relies on the constructor having registered the object under this same kind.
    return static_cast<RectTransform*>(UIKinds::Find(go, UIKind::RectTransform));
}

namespace {
// Looks only at the direct parent. If that has no RectTransform, callers use size zero and a
// centred pivot, so the anchors add nothing.
RectTransform* ParentRect(const Component& c) {
    Transform* p = c.transform().parent();
    return p ? RectTransform::Of(p->gameObject()) : nullptr;
}
}  // namespace

Vector2 RectTransform::ParentSize() const {
    RectTransform* p = ParentRect(*this);
    return p ? p->rect().size() : Vector2{0, 0};
}

Vector2 RectTransform::ParentPivot() const {
    RectTransform* p = ParentRect(*this);
    return p ? p->pivot_ : Vector2{0.5f, 0.5f};
}

// Climbs the parent chain on every call, since the parent's size comes from its own rect().
Rect RectTransform::rect() const { return RectFor(ParentSize()); }

Rect RectTransform::RectFor(Vector2 parentSize) const {
    // With a parent 400 wide, anchors 0 to 1 and a size delta of -20, the width is 380; pivot 0.5
    // then puts x at -190.
    Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(Vector2 parent, Vector2 parentPivot) const {
    Vector2 pmin = -parentPivot * parent;
    Vector2 aMin = pmin + anchorMin_ * parent;
    Vector2 aMax = pmin + anchorMax_ * parent;
    // The pivot also picks the point between the two anchors: with anchors at -100 and 100, pivot
    // 0.25 gives -50.
    return aMin + (aMax - aMin) * pivot_;
}

void RectTransform::SyncFromTransform() {
    Vector3 lp = transform().localPosition();
    Vector2 now{lp.x, lp.y};
    if (now != written_) {
        // Subtracts the reference used for the last write, not a fresh one, because anchors or
        // parent may have changed since.
        anchoredPosition_ = now - writtenRef_;
        written_ = now;
    }
}

namespace {
std::uint64_t gRectChanges = 0;
}

std::uint64_t RectTransform::changeCount() { return gRectChanges; }

// The size or anchors may have changed, not only the position.
void RectTransform::Changed() {
    // A setter can raise the count twice, here and in ApplyLayoutWith, so only a difference
    // between two readings has meaning.
    ++gRectChanges;
    transform().MarkLayoutDirty();
}

void RectTransform::ApplyLayout() { ApplyLayoutWith(ParentSize(), ParentPivot()); }

void RectTransform::ApplyLayoutWith(Vector2 parentSize, Vector2 parentPivot) {
    SyncFromTransform();
    Vector2 ref = AnchorReference(parentSize, parentPivot);
    Vector2 pos = ref + anchoredPosition_;
    Vector3 lp = transform().localPosition();
    // Must run before the fields below are overwritten, as it compares with the previous layout.
    if (pos.x != lp.x || pos.y != lp.y || !LaidOutIn(parentSize, parentPivot)) ++gRectChanges;
    transform().SetLocalPosition({pos.x, pos.y, lp.z});
    written_ = pos;
    writtenRef_ = ref;
    laidOut_ = true;
    layoutParentSize_ = parentSize;
    layoutParentPivot_ = parentPivot;
}

void RectTransform::SyncAncestors() {
    std::vector<RectTransform*> chain;
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* r = Of(t->gameObject())) chain.push_back(r);
    // Outermost first. World matrices combine every ancestor's local position, so a stale one
    // would shift the result.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
}

Vector2 RectTransform::anchoredPosition() {
    SyncFromTransform();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SyncFromTransform();
    anchorMin_ = v;
    ApplyLayout();
    Changed();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SyncFromTransform();
    anchorMax_ = v;
    ApplyLayout();
    Changed();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SyncFromTransform();
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyLayout();
    Changed();
}
void RectTransform::SetPivot(Vector2 v) {
    SyncFromTransform();
    pivot_ = v;
    ApplyLayout();
    Changed();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    SyncFromTransform();
    sizeDelta_ = v;
    ApplyLayout();
    Changed();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Without this, the sync inside ApplyLayout could take an earlier direct move for the newest
    // position and overwrite v.
    SyncFromTransform();
    anchoredPosition_ = v;
    ApplyLayout();
    Changed();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    Vector3 lp = transform().localPosition();
    transform().SetLocalPosition({lp.x, lp.y, v.z});
}

Vector2 RectTransform::offsetMin() { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() { return anchoredPosition() + sizeDelta_ * (Vector2{1, 1} - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // offsetMin() also syncs, so the fields adjusted next are current.
    Vector2 change = v - offsetMin();
    sizeDelta_ -= change;
    // Keeps the upper-right corner still: a change of 10 at pivot 0.5 shrinks the size by 10 and
    // moves the pivot by 5.
    anchoredPosition_ += change * (Vector2{1, 1} - pivot_);
    ApplyLayout();
    Changed();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 change = v - offsetMax();
    sizeDelta_ += change;
    // Mirrors SetOffsetMin, holding the lower-left corner in place.
    anchoredPosition_ += change * pivot_;
    ApplyLayout();
    Changed();
}

void RectTransform::Stretch() {
    SyncFromTransform();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    ApplyLayout();
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    SyncFromTransform();
    Vector2 parent = ParentSize();
    // Solves RectFor for the size delta: size 300 in a parent of 400 with an anchor span of 0.5
    // needs 100.
    sizeDelta_[axis] = size - parent[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    ApplyLayout();
    Changed();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    SyncAncestors();
    Rect r = rect();
    Matrix4x4 m = transform().localToWorldMatrix();
    auto at = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Rect RectTransform::worldRect() {
    auto c = GetWorldCorners();
    Vector2 lo{c[0].x, c[0].y}, hi = lo;
    // Rotation or negative scale can make any corner the extreme one, so all four are compared.
    for (auto& p : c) {
        lo = glm::min(lo, Vector2{p.x, p.y});
        hi = glm::max(hi, Vector2{p.x, p.y});
    }
    return Rect::MinMax(lo, hi);
}

Vector2 RectTransform::ScreenToLocal(Vector2 p) {
    SyncAncestors();
    Vector4 l = transform().worldToLocalMatrix() * Vector4(p.x, p.y, 0, 1);
    return {l.x, l.y};
}

}  // namespace platform
