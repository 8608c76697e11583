/*
 * Keeps an object's place in the hierarchy and works out its world placement lazily. A change to a
 * local value only marks this transform and those below it stale; the matrix, rotation and scale
 * are rebuilt together on a later read, which refreshes stale ancestors first. World setters
 * convert into the parent's space and store the result as local values. Reparenting and reordering
 * move the owning pointer between or within child lists and the scene's root list.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

Transform::~Transform() = default;

namespace {
std::uint64_t gWorldVersion = 0;
}

// Skips a child that is already stale, since everything below it is stale too. The version comes
// from one counter shared by all transforms, so each marking yields a new number.
void Transform::MarkWorldDirty() {
    worldDirty_ = true;
    worldVersion_ = ++gWorldVersion;
    for (auto& c : children_)
        if (!c->transform_->worldDirty_) c->transform_->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4x4(1.0f), localScale_);
    if (parent_) {
        // Reading through the parent refreshes it first, so a transform left clean here has clean
        // ancestors; MarkWorldDirty relies on this when it stops at a stale child.
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        worldScale_ = parent_->lossyScale() * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1.0f));
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1.0f)) : p);
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (worldDirty_) UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    ChangeRotation(glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q));
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    if (worldDirty_) UpdateWorld();
    return worldScale_;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    ChangeRotation(glm::normalize(localRotation_ * Euler(eulerDegrees)));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    GameObject* go = gameObject();
    // Read before detaching, while the old parent still defines the world placement.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    std::unique_ptr<GameObject> owned = go->DetachFromOwner();
    if (!owned) return;
    if (newParent) {
        parent_ = newParent;
        go->SetSceneRecursive(newParent->gameObject()->scene_);
        newParent->children_.push_back(std::move(owned));
    } else {
        parent_ = nullptr;
        go->scene_->roots_.push_back(std::move(owned));
    }
    // Called directly, not through Moved(), which would do nothing on an already stale transform
    // and leave its version unchanged.
    MarkWorldDirty();
    MarkLayoutDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // Undoes the parent's scale per axis: world 6 under a parent scale of 2 gives local 3.
        // Where the parent's is 0 the world value is taken as is, avoiding a division by zero.
        SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    go->RefreshActive();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &children_[static_cast<size_t>(index)]->transform();
}

static std::vector<std::unique_ptr<GameObject>>& SiblingList(Transform& t) {
    return t.parent()
               ? const_cast<std::vector<std::unique_ptr<GameObject>>&>(t.parent()->gameObject()->children())
               : const_cast<std::vector<std::unique_ptr<GameObject>>&>(t.gameObject()->scene()->roots());
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList(const_cast<Transform&>(*this));
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject()) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(*this);
    int from = GetSiblingIndex();
    // Also keeps an empty list from reaching clamp, whose upper bound would be -1.
    if (from < 0) return;
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    list.insert(list.begin() + to, std::move(owned));
    gameObject()->Changed();
}

// Takes the first child matching each part and doesn't go back to try a later one of the same
// name. An empty part, as after the slash in "a/", looks for a child with an empty name.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        const Transform* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) {
                next = &c->transform();
                break;
            }
        cur = next;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

}  // namespace platform
