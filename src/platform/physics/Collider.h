#pragma once
#include <cstdint>

#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/Heightfield.h"
#include "platform/scene/Component.h"

namespace platform {

class PhysicsBody;
class PhysicsWorld;

// A collision shape on a scene object. It is in the world while the component is enabled and its
// object active; it follows the object's transform (position, rotation, scale) at every fixed step
// and before every ray cast. The shape's size is set at construction.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vector3 center{0.f};  // offset from the object's origin, in its local space

    PhysicsBody* body() const { return body_; }
    // Copies the transform into the collision shape (Physics calls it; cheap when unchanged).
    void SyncPose();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual PhysicsBody* CreateBody(PhysicsWorld& world) = 0;

private:
    void Release();
    PhysicsBody* body_ = nullptr;
    bool isTrigger_ = false;
    Vector3 lastPosition_{0.f};
    Quaternion lastRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 lastScale_{0.f};
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};  // the transform's world version last copied
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(Vector3 size = Vec3::one, Vector3 centre = Vec3::zero) : size(size) {
        center = centre;
    }
    Vector3 size;

protected:
    PhysicsBody* CreateBody(PhysicsWorld& world) override;
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, Vector3 centre = Vec3::zero) : radius(radius) {
        center = centre;
    }
    float radius;

protected:
    PhysicsBody* CreateBody(PhysicsWorld& world) override;
};

// Upright capsule; `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.f, Vector3 centre = Vec3::zero)
        : radius(radius), height(height) {
        center = centre;
    }
    float radius;
    float height;

protected:
    PhysicsBody* CreateBody(PhysicsWorld& world) override;
};

// Terrain from a height grid in world units (the object's own transform moves it; no scale).
class TerrainCollider : public Collider {
public:
    explicit TerrainCollider(std::shared_ptr<const Heightfield> field) : field(std::move(field)) {}
    std::shared_ptr<const Heightfield> field;

protected:
    PhysicsBody* CreateBody(PhysicsWorld& world) override;
};

// Static triangle mesh in the object's local space.
class MeshCollider : public Collider {
public:
    MeshCollider(std::vector<float> vertices, std::vector<int32_t> indices)
        : vertices(std::move(vertices)), indices(std::move(indices)) {}
    std::vector<float> vertices;
    std::vector<int32_t> indices;

protected:
    PhysicsBody* CreateBody(PhysicsWorld& world) override;
};

}  // namespace platform
