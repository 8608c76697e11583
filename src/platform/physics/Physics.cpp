/*
 * Runs collision work at the engine's fixed step and answers ray casts for the scene. Colliders
 * stay in a registry from the creation of their body until its release. Simulate copies their
 * transforms into the bodies, steps the world while gathering trigger contacts, then calls
 * OnTriggerEnter on both sides. A body's `owner` pointer leads from a world result back to its
 * collider.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace platform {

namespace {

std::vector<Collider*>& Registry() {
    // Never destroyed: colliders of a scene still alive at exit unregister after statics go.
    static auto* colliders = new std::vector<Collider*>();
    return *colliders;
}

void Tell(GameObject* target, Collider* other) {
    // Copy first: a callback may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->components()) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        // Looked up just before the call, since an earlier receiver may have destroyed or switched
        // off this one.
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            c->OnTriggerEnter(other);
        } catch (const std::exception& e) {
            Log::Error(std::string(target->name) + ": " + e.what());
        } catch (...) {
            Log::Error(std::string(target->name) + ": unknown error in OnTriggerEnter");
        }
    }
}

}  // namespace

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

void Physics::Register(Collider* c) {
    Registry().push_back(c);
}

void Physics::Unregister(Collider* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

void Physics::SyncTransforms() {
    for (Collider* c : Registry()) {
        // Disabled colliders stay registered but are passed over; OnEnable syncs them when they
        // come back.
        if (c->isActiveAndEnabled()) c->SyncPose();
    }
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool hitTriggers) {
    if (autoSyncTransforms) SyncTransforms();
    PhysicsHit h;
    // The cast keeps the bits of a negative mask: DefaultRaycastLayers is -5 and becomes
    // 0xfffffffb, with bit 2 clear.
    if (!PhysicsWorld::Main().Raycast(origin, direction, maxDistance, h, static_cast<uint32_t>(layerMask),
                                      hitTriggers)) {
        return false;
    }
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = static_cast<Collider*>(h.body->owner);
    // A body without an owner counts as a miss, although the other fields of `hit` are already
    // filled.
    return hit.collider != nullptr;
}

void Physics::Simulate() {
    SyncTransforms();
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> contacts;
    PhysicsWorld::Main().SetTriggerCallback([&](PhysicsBody* a, PhysicsBody* b) {
        auto* ca = static_cast<Collider*>(a->owner);
        auto* cb = static_cast<Collider*>(b->owner);
        if (ca && cb) contacts.emplace_back(Ref<Collider>(ca), Ref<Collider>(cb));
    });
    PhysicsWorld::Main().Step();
    // The callback refers to the local `contacts`, so it must be gone before this function
    // returns.
    PhysicsWorld::Main().SetTriggerCallback(nullptr);
    // Reported after the step, so callbacks may destroy or move anything.
    for (auto& [a, b] : contacts) {
        if (!a || !b) continue;
        Tell(a->gameObject(), b.get());
        // Tested again because the first Tell may have destroyed either collider.
        if (!a || !b) continue;
        Tell(b->gameObject(), a.get());
    }
}

void Physics::Install() {
    // Enabling a collider calls Install again; the flag keeps one hook, so a fixed step does not
    // simulate twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::Instance().AddFixedStepHook([] { Simulate(); });
}

}  // namespace platform
