#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/Heightfield.h"
#include "platform/physics/PhysicsBody.h"

namespace platform {

struct PhysicsHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
    PhysicsBody* body = nullptr;
};

// A collision world: shapes placed in space, ray casts against them, and trigger contacts found
// once per fixed step. Main thread only.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world the scene's colliders live in.
    static PhysicsWorld& Main();

    PhysicsBody* CreateBox(glm::vec3 halfExtents);
    PhysicsBody* CreateSphere(float radius);
    // Upright capsule: `height` is the full height including both caps (at least 2 * radius).
    PhysicsBody* CreateCapsule(float radius, float height);
    // Returns nullptr for an invalid field.
    PhysicsBody* CreateHeightfield(const Heightfield& field);
    // Static triangle mesh (x, y, z per vertex; three indices per triangle). nullptr when empty or
    // when an index is out of range.
    PhysicsBody* CreateMesh(std::vector<float> vertices, std::vector<int32_t> indices);
    void Destroy(PhysicsBody* body);
    void Clear();
    size_t bodyCount() const;

    // First hit along the ray within maxDistance among enabled bodies whose layer is in the mask.
    // Triggers are skipped unless asked for.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, PhysicsHit& hit,
                 uint32_t layerMask = 0xffffffffu, bool hitTriggers = false) const;

    // Finds contacts of every enabled trigger with other bodies, including what a moving trigger
    // swept through since the last step, and reports each pair once when it begins touching.
    using TriggerCallback = std::function<void(PhysicsBody* trigger, PhysicsBody* other)>;
    void SetTriggerCallback(TriggerCallback callback) { onTriggerEnter_ = std::move(callback); }
    void Step();

private:
    friend class PhysicsBody;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TriggerCallback onTriggerEnter_;
};

}  // namespace platform
