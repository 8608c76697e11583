#pragma once

#include <limits>

#include "platform/math/Math.h"

namespace platform {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;  // through it: gameObject()->tag, name()
    Transform* transform() const;
};

// The scene's collision services over the colliders of every loaded scene.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;

    // First collider hit along the ray within maxDistance whose object's layer is in the mask.
    // Triggers are not hit unless `hitTriggers`. Colliders stand where their objects were at the
    // last fixed step (or when they were enabled); call SyncTransforms first to see moves made since,
    // or set autoSyncTransforms.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers, bool hitTriggers = false);

    // One collision step: follow the transforms, then call OnTriggerEnter on the components of both
    // objects of every new trigger contact. Installed as the engine's fixed-step hook by Install().
    static void Simulate();
    static void SyncTransforms();
    static void Install();
    static inline bool autoSyncTransforms = false;

    // Used by Collider.
    static void Register(Collider* c);
    static void Unregister(Collider* c);
};

}  // namespace platform
