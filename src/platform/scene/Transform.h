#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// Placement of an object: local position/rotation/scale relative to its parent; owns the child
// objects in sibling order.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        if (SameBits(p, localPosition_)) return;
        localPosition_ = p;
        Moved();
        MarkLayoutDirty();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { ChangeRotation(glm::normalize(q)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        if (SameBits(s, localScale_)) return;
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { ChangeRotation(Euler(e)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }
    void Rotate(const Vector3& eulerDegrees);  // in local space

    // Cached until this transform or one above it changes.
    const Matrix4x4& localToWorldMatrix() const {
        if (worldDirty_) UpdateWorld();
        return world_;
    }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    Transform* parent() const { return parent_; }
    Transform* root();
    // Moves the object under `parent` (nullptr = scene root). Keeps the world placement when
    // asked, else the local one. Refuses to parent an object under itself or its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform* other) const;
    // Finds a descendant by path of child names: "a/b/c".
    Transform* Find(std::string_view path) const;

    // Changes with every move of this transform or one above it: a reader that keeps what it saw
    // (a collider's pose in the physics world) compares it to skip unchanged objects.
    std::uint64_t worldVersion() const { return worldVersion_; }

    // Something a rectangle layout reads changed here or below (a position, a child added or
    // removed, an activation): set on this transform and every one above it. The canvas layout
    // clears it on the subtrees it lays out.
    void MarkLayoutDirty() {
        layoutDirty_ = true;
        for (Transform* t = parent_; t && !t->layoutDirty_; t = t->parent_) t->layoutDirty_ = true;
    }
    bool layoutDirty() const { return layoutDirty_; }
    void ClearLayoutDirty() { layoutDirty_ = false; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Resources;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;

    // Bit for bit, so a write of -0 over +0 still lands as before.
    template <class V>
    static bool SameBits(const V& a, const V& b) {
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    void ChangeRotation(const Quaternion& q) {
        if (SameBits(q, localRotation_)) return;
        localRotation_ = q;
        Moved();
    }
    // The world placement of this transform and all below it is stale. A transform that is
    // already stale has stale descendants too, so the walk stops there.
    void Moved() {
        if (!worldDirty_) MarkWorldDirty();
    }
    void MarkWorldDirty();
    void UpdateWorld() const;

    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable bool worldDirty_ = true;
    bool layoutDirty_ = true;
    std::uint64_t worldVersion_ = 0;
};

}  // namespace platform
