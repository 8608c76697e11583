/*
 * Keeps a physics body in step with the placement of its object. Enabling creates the body through
 * the subclass's CreateBody, or reuses the one already there, then syncs it. Disabling only
 * switches the body off; it lives until Release, reached from OnDestroy or the destructor.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {

Collider::~Collider() { Release(); }

void Collider::SetTrigger(bool trigger) {
    // Stored even without a body; OnEnable applies it once one is created.
    isTrigger_ = trigger;
    if (body_) body_->SetTrigger(trigger);
}

void Collider::OnEnable() {
    Physics::Install();  // trigger contacts need the fixed-step hook, whichever scene comes first
    if (!body_) {
        body_ = CreateBody(PhysicsWorld::Main());
        if (!body_) {
            Log::Error(gameObject()->name + ": collider has no usable shape (empty mesh or terrain)");
            return;
        }
        body_->owner = this;
        body_->SetTrigger(isTrigger_);
        lastScale_ = Vector3(0.f);  // force the first sync
        // SyncPose compares versions before scales, so the version needs a reset too.
        syncedVersion_ = ~std::uint64_t{0};
        Physics::Register(this);
    }
    // Placed before it is switched on, so the body never becomes active at an outdated pose.
    SyncPose();
    body_->SetEnabled(true);
}

void Collider::OnDisable() {
    if (body_) body_->SetEnabled(false);
}

void Collider::OnDestroy() { Release(); }

void Collider::Release() {
    // Makes a second call harmless, as when the destructor follows OnDestroy.
    if (!body_) return;
    Physics::Unregister(this);
    PhysicsWorld::Main().Destroy(body_);
    body_ = nullptr;
}

void Collider::SyncPose() {
    if (!body_) return;
    Transform& t = transform();
    // Sent ahead of the early returns below, since a layer can change while the object stays put.
    body_->SetLayer(gameObject()->layer);
    // Brings the cached placement up to date, so the next move of this object or one above it
    // changes the version again.
    (void)t.localToWorldMatrix();
    if (t.worldVersion() == syncedVersion_) return;
    syncedVersion_ = t.worldVersion();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    const Vector3 scale = t.lossyScale();
    if (pos == lastPosition_ && rot == lastRotation_ && scale == lastScale_) return;
    if (scale != lastScale_) body_->SetScale(scale);
    // The centre is in local space: with position (10,0,0), scale 2 and no rotation, (0,1,0) lands
    // at (10,2,0).
    body_->SetPose(t.TransformPoint(center), rot);
    lastPosition_ = pos;
    lastRotation_ = rot;
    lastScale_ = scale;
}

// Passes half sizes, made positive: (2,-4,6) becomes (1,2,3).
PhysicsBody* BoxCollider::CreateBody(PhysicsWorld& world) { return world.CreateBox(glm::abs(size) * 0.5f); }

PhysicsBody* SphereCollider::CreateBody(PhysicsWorld& world) { return world.CreateSphere(radius); }

PhysicsBody* CapsuleCollider::CreateBody(PhysicsWorld& world) { return world.CreateCapsule(radius, height); }

PhysicsBody* TerrainCollider::CreateBody(PhysicsWorld& world) {
    // Without a field the result is null, which OnEnable logs as an unusable shape.
    return field ? world.CreateHeightfield(*field) : nullptr;
}

PhysicsBody* MeshCollider::CreateBody(PhysicsWorld& world) { return world.CreateMesh(vertices, indices); }

}  // namespace platform
