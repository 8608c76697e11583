#pragma once

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

class PhysicsWorld;

enum class PhysicsShape { Box, Sphere, Capsule, Heightfield, Mesh };

// One collision object of a PhysicsWorld (no dynamics: it stays where it is put). Created and
// destroyed by its world; `owner` lets the game find its way back (the collider component).
class PhysicsBody {
public:
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    PhysicsShape shape() const { return shape_; }
    void SetPose(glm::vec3 position, glm::quat rotation);
    // Non-uniform scale of boxes and meshes; spheres and capsules take the largest axis; terrain ignores it.
    void SetScale(glm::vec3 scale);
    glm::vec3 position() const;

    // A disabled body is out of the world: no ray hits it and it takes part in no trigger contact.
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void SetTrigger(bool trigger);
    bool isTrigger() const { return trigger_; }
    void SetLayer(int layer);
    int layer() const { return layer_; }

    void* owner = nullptr;

    struct Impl;  // library objects, private to the implementation

private:
    friend class PhysicsWorld;
    PhysicsBody(PhysicsWorld& world, PhysicsShape shape, std::unique_ptr<Impl> impl);

    PhysicsWorld& world_;
    PhysicsShape shape_;
    std::unique_ptr<Impl> impl_;
    bool enabled_ = true;
    bool trigger_ = false;
    int layer_ = 0;
};

}  // namespace platform
