/*
 * Wraps the Bullet collision library: it makes bodies, casts rays and works out which triggers
 * have newly met something. The world's list owns the bodies, while Bullet holds plain pointers to
 * their collision objects, so an object must leave Bullet's world before its body is freed. Step
 * finds what the enabled triggers overlap or swept through, compares that with what they touched
 * at the previous step, and calls back about the new pairs once the comparing is done. Bodies move
 * through SetPose; nothing here pushes them.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

namespace platform {

namespace {

btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet takes w last, while the glm constructor used here takes it first: the identity quat(1, 0,
// 0, 0) becomes (0, 0, 0, 1).
btQuaternion Bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}

// Relies on the user pointer that the PhysicsBody constructor sets.
PhysicsBody* BodyOf(const btCollisionObject* obj) {
    return static_cast<PhysicsBody*>(obj->getUserPointer());
}

}  // namespace

// Keeps the Bullet objects together with the arrays they read. Bullet stores pointers into
// `heights`, `vertices` and `indices` instead of copying them, so these must live as long as the
// shape and must not be resized once it is built.
struct PhysicsBody::Impl {
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<float> heights;
    std::vector<float> vertices;
    std::vector<int32_t> indices;
    glm::vec3 localOffset{0.f};  // heightfields are centred on their bounds by the library
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    glm::vec3 basePosition{0.f};  // where a trigger stood at the end of the last step
    // Tells whether Bullet's world holds the object, which decides if its bounds can be updated
    // and if it has to be removed.
    bool inWorld = false;
};

struct PhysicsWorld::Impl {
    // Declaration order matters: the dispatcher uses the configuration and the world uses all
    // three members above it, so they are built first and destroyed last.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    // Trigger -> what it touched at the last step.
    std::unordered_map<PhysicsBody*, std::unordered_set<PhysicsBody*>> touching;

    // Compares addresses without reading through `b`, so it can be asked about a body that was
    // already destroyed.
    bool Alive(PhysicsBody* b) const {
        return std::any_of(bodies.begin(), bodies.end(), [b](const auto& p) { return p.get() == b; });
    }
};

// ---- body ---------------------------------------------------------------------------------------

PhysicsBody::PhysicsBody(PhysicsWorld& world, PhysicsShape shape, std::unique_ptr<Impl> impl)
    : world_(world), shape_(shape), impl_(std::move(impl)) {
    impl_->object.setCollisionShape(impl_->shape.get());
    impl_->object.setUserPointer(this);
    // Applies the local offset from the start, so a heightfield stands at its origin before anyone
    // moves it. The object is not in the world yet, so no bounds are updated.
    SetPose({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
}

PhysicsBody::~PhysicsBody() = default;

void PhysicsBody::SetPose(glm::vec3 position, glm::quat rotation) {
    impl_->position = position;
    impl_->rotation = rotation;
    btTransform t;
    t.setIdentity();
    t.setRotation(Bt(rotation));
    // `position` keeps the caller's value and Bullet gets the shifted one. An offset of (10,3,10)
    // on an unrotated body at (5,0,0) puts Bullet's origin at (15,3,10).
    t.setOrigin(Bt(position + rotation * (impl_->localOffset * impl_->scale)));
    impl_->object.setWorldTransform(t);
    // Lets a ray cast before the next step find the body in its new place. An object outside the
    // world has no bounds entry to update.
    if (impl_->inWorld) world_.impl_->world.updateSingleAabb(&impl_->object);
}

void PhysicsBody::SetScale(glm::vec3 scale) {
    if (shape_ == PhysicsShape::Heightfield) return;  // terrain keeps its cell size
    scale = glm::abs(scale);
    if (shape_ == PhysicsShape::Sphere || shape_ == PhysicsShape::Capsule) {
        // Round shapes cannot stretch along one axis, so a scale of (1,3,2) becomes 3 on all axes.
        const float s = std::max({scale.x, scale.y, scale.z});
        scale = glm::vec3(s);
    }
    impl_->scale = scale;
    impl_->shape->setLocalScaling(Bt(scale));
    // Applies the same pose again, because the scale changes both the offset and the bounds.
    SetPose(impl_->position, impl_->rotation);
}

glm::vec3 PhysicsBody::position() const {
    return impl_->position;
}

void PhysicsBody::SetEnabled(bool enabled) {
    // Keeps an object from being added to or removed from Bullet's world twice in a row.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    auto& w = world_.impl_->world;
    if (enabled) {
        w.addCollisionObject(&impl_->object);
        impl_->inWorld = true;
        // Coming back (a pooled object reused) is not a move: nothing is swept on the next step.
        impl_->basePosition = impl_->position;
    } else {
        w.removeCollisionObject(&impl_->object);
        impl_->inWorld = false;
        // Forgets what this trigger touched, so it reports an overlap afresh after being switched
        // on again.
        world_.impl_->touching.erase(this);
    }
}

void PhysicsBody::SetTrigger(bool trigger) {
    trigger_ = trigger;
    int flags = impl_->object.getCollisionFlags();
    if (trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Step rebuilds the sets of triggers alone, so an entry left here would go stale and hide
        // contacts if the body became a trigger again.
        world_.impl_->touching.erase(this);
    }
    impl_->object.setCollisionFlags(flags);
    // The next sweep starts here, so a path travelled before the change is not tested.
    impl_->basePosition = impl_->position;
}

void PhysicsBody::SetLayer(int layer) {
    // Keeps the shift in Accept within 32 bits, where a larger one would be undefined; layer 40 is
    // stored as 31.
    layer_ = std::clamp(layer, 0, 31);
}

// ---- world --------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Takes the objects out of Bullet's world while both still exist; member destruction alone
    // would free the bodies first and leave that world with dangling pointers.
    Clear();
}

PhysicsWorld& PhysicsWorld::Main() {
    // Never destroyed, so colliders torn down after static destruction still find it.
    static auto* world = new PhysicsWorld();
    return *world;
}

namespace {

// Takes ownership of `shape`.
std::unique_ptr<PhysicsBody::Impl> NewImpl(btCollisionShape* shape) {
    auto impl = std::make_unique<PhysicsBody::Impl>();
    impl->shape.reset(shape);
    return impl;
}

}  // namespace

PhysicsBody* PhysicsWorld::CreateBox(glm::vec3 halfExtents) {
    auto* body =
        new PhysicsBody(*this, PhysicsShape::Box, NewImpl(new btBoxShape(Bt(glm::abs(halfExtents)))));
    impl_->bodies.emplace_back(body);
    impl_->world.addCollisionObject(&body->impl_->object);
    // Set by hand because a new body already counts as enabled, so SetEnabled(true) would return
    // without adding it.
    body->impl_->inWorld = true;
    return body;
}

PhysicsBody* PhysicsWorld::CreateSphere(float radius) {
    auto* body = new PhysicsBody(*this, PhysicsShape::Sphere, NewImpl(new btSphereShape(std::fabs(radius))));
    impl_->bodies.emplace_back(body);
    impl_->world.addCollisionObject(&body->impl_->object);
    body->impl_->inWorld = true;
    return body;
}

PhysicsBody* PhysicsWorld::CreateCapsule(float radius, float height) {
    radius = std::fabs(radius);
    // Bullet wants the length between the cap centres: radius 0.5 and height 2 leave 1. A height
    // below twice the radius gives 0, which is a sphere.
    const float cylinder = std::max(0.f, height - 2.f * radius);
    auto* body = new PhysicsBody(*this, PhysicsShape::Capsule, NewImpl(new btCapsuleShape(radius, cylinder)));
    impl_->bodies.emplace_back(body);
    impl_->world.addCollisionObject(&body->impl_->object);
    body->impl_->inWorld = true;
    return body;
}

PhysicsBody* PhysicsWorld::CreateHeightfield(const Heightfield& field) {
    if (!field.valid()) return nullptr;
    auto impl = std::make_unique<PhysicsBody::Impl>();
    // Copied before the shape is built, because the shape reads from this buffer and the caller's
    // field may go away.
    impl->heights = field.heights;
    const float lo = field.minHeight();
    float hi = field.maxHeight();
    if (hi <= lo) hi = lo + 0.001f;  // a flat field still needs a non-empty box
    // The 1 makes y the up axis. The false leaves the cell diagonal unflipped, which matches the
    // split in Heightfield::Triangles.
    auto* shape =
        new btHeightfieldTerrainShape(field.columns, field.rows, impl->heights.data(), lo, hi, 1, false);
    // Bullet places samples one unit apart, so x and z are stretched to the cell size while
    // heights stay as given.
    shape->setLocalScaling(btVector3(field.cellSize, 1.f, field.cellSize));
    impl->shape.reset(shape);
    // A field of 5 by 5 samples, 2 apart, has the extent (8,0,8). With heights from 0 to 6 and its
    // origin at zero, the offset becomes (4,3,4), the middle of the bounds.
    const glm::vec3 ext = field.extent();
    // The library centres the field on its bounds; keep the first sample at `origin`.
    impl->localOffset = {field.origin.x + ext.x * 0.5f, field.origin.y + (lo + hi) * 0.5f,
                         field.origin.z + ext.z * 0.5f};
    auto* body = new PhysicsBody(*this, PhysicsShape::Heightfield, std::move(impl));
    // The cell size is already in the shape's scaling; the offset must not be scaled again.
    body->impl_->scale = glm::vec3(1.f);
    impl_->bodies.emplace_back(body);
    impl_->world.addCollisionObject(&body->impl_->object);
    body->impl_->inWorld = true;
    return body;
}

PhysicsBody* PhysicsWorld::CreateMesh(std::vector<float> vertices, std::vector<int32_t> indices) {
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    // Refuses an empty mesh and arrays that do not divide into whole vertices and triangles.
    if (vertexCount == 0 || indices.empty() || indices.size() % 3 != 0 || vertices.size() % 3 != 0)
        return nullptr;
    // Bullet would follow a bad index outside the vertex array, so one such index refuses the
    // whole mesh.
    for (int32_t i : indices) {
        if (i < 0 || i >= vertexCount) return nullptr;
    }
    auto impl = std::make_unique<PhysicsBody::Impl>();
    // Moved into their final place first, since the mesh data below takes raw pointers to them.
    impl->vertices = std::move(vertices);
    impl->indices = std::move(indices);
    impl->meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(impl->indices.size() / 3), impl->indices.data(),
        static_cast<int>(3 * sizeof(int32_t)), vertexCount, impl->vertices.data(),
        static_cast<int>(3 * sizeof(float)));
    // Builds a search tree over the triangles from the arrays as they stand now, so they have to
    // be complete by this point.
    impl->shape = std::make_unique<btBvhTriangleMeshShape>(impl->meshData.get(), true);
    auto* body = new PhysicsBody(*this, PhysicsShape::Mesh, std::move(impl));
    impl_->bodies.emplace_back(body);
    impl_->world.addCollisionObject(&body->impl_->object);
    body->impl_->inWorld = true;
    return body;
}

void PhysicsWorld::Destroy(PhysicsBody* body) {
    if (!body) return;
    auto it = std::find_if(impl_->bodies.begin(), impl_->bodies.end(),
                           [body](const auto& p) { return p.get() == body; });
    // An unknown or already destroyed pointer ends here, having been compared but not read
    // through.
    if (it == impl_->bodies.end()) return;
    if (body->impl_->inWorld) impl_->world.removeCollisionObject(&body->impl_->object);
    impl_->touching.erase(body);
    // Other triggers must forget it too: a later body could get the same address and would pass
    // for one they already touch.
    for (auto& [trigger, set] : impl_->touching) set.erase(body);
    // Frees the body, so this comes after the last use of `body`.
    impl_->bodies.erase(it);
}

void PhysicsWorld::Clear() {
    for (auto& b : impl_->bodies) {
        if (b->impl_->inWorld) impl_->world.removeCollisionObject(&b->impl_->object);
    }
    impl_->touching.clear();
    impl_->bodies.clear();
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

namespace {

// The filter shared by rays, contacts and sweeps. A layer passes when its bit is set in the mask:
// with 0xfffffffb, layer 2 is refused and layer 3 accepted.
bool Accept(const btCollisionObject* obj, uint32_t mask, bool triggers, const btCollisionObject* self) {
    if (obj == self) return false;
    const PhysicsBody* b = BodyOf(obj);
    if (!b || !b->enabled()) return false;
    if (b->isTrigger() && !triggers) return false;
    return (mask >> b->layer()) & 1u;
}

// Bullet's base class keeps the nearest hit; the override replaces its group filter with the layer
// and trigger rules of Accept.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, nullptr);
    }
    uint32_t mask;
    bool triggers;
};

// Gathers the bodies that a trigger overlaps where it stands now. It takes every layer and lets
// triggers in, so two triggers can meet.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    explicit ContactCollector(const btCollisionObject* self) : self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), 0xffffffffu, true, self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0.001f) return 0;  // near but not touching
        // Bullet may pass the tested object as either side of the pair, so the other one is picked
        // by comparison.
        const btCollisionObject* other =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        if (other != self) found.insert(BodyOf(other));
        return 0;
    }
    const btCollisionObject* self;
    // One pair can give several contact points; the set keeps the body once.
    std::set<PhysicsBody*> found;
};

// Gathers what a convex trigger would pass through between two positions, under the same filter as
// ContactCollector.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    explicit SweepCollector(const btCollisionObject* self) : self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject), 0xffffffffu, true, self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        found.insert(BodyOf(r.m_hitCollisionObject));
        return 1;  // keep going: everything along the sweep counts
    }
    const btCollisionObject* self;
    std::set<PhysicsBody*> found;
};

}  // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, PhysicsHit& hit,
                           uint32_t layerMask, bool hitTriggers) const {
    const float len =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A zero, infinite or NaN direction and a distance that is not positive count as a miss, and
    // `hit` stays as it was.
    if (!(len > 0.f) || !(maxDistance > 0.f) || !std::isfinite(len)) return false;
    const glm::vec3 dir = direction / len;
    // The ray needs a finite end point, so an unlimited distance is cut to 1e7 units.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e7f;
    const btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
    RayCallback cb(from, to, layerMask, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = Glm(cb.m_hitPointWorld);
    hit.normal = Glm(cb.m_hitNormalWorld.normalized());
    // The direction was normalised, so the fraction turns straight into world units: 0.25 of a
    // reach of 20 is 5.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.body = const_cast<PhysicsBody*>(BodyOf(cb.m_collisionObject));
    return true;
}

void PhysicsWorld::Step() {
    // Brings the bounds up to date before the tests below pick their candidates by them.
    impl_->world.updateAabbs();
    std::vector<std::pair<PhysicsBody*, PhysicsBody*>> entered;
    std::set<std::pair<PhysicsBody*, PhysicsBody*>> reported;
    std::vector<PhysicsBody*> triggers;
    for (auto& b : impl_->bodies) {
        if (b->enabled() && b->isTrigger()) triggers.push_back(b.get());
    }
    for (PhysicsBody* t : triggers) {
        auto& impl = *t->impl_;
        ContactCollector contacts(&impl.object);
        impl_->world.contactTest(&impl.object, contacts);
        std::set<PhysicsBody*> now = contacts.found;
        const bool convex = t->shape() == PhysicsShape::Box || t->shape() == PhysicsShape::Sphere ||
                            t->shape() == PhysicsShape::Capsule;
        // Catches a trigger that jumps over something within one step: a sphere of radius 0.5
        // going from x = 0 to x = 10 overlaps no thin wall at x = 5 at the end, but its sweep
        // does. Terrain and mesh shapes are left out because the sweep needs a convex shape.
        if (convex && impl.basePosition != impl.position) {
            SweepCollector sweep(&impl.object);
            btTransform from = impl.object.getWorldTransform();
            // Uses the present rotation with the old position. Convex bodies have no local offset,
            // so the stored position is also Bullet's origin.
            from.setOrigin(Bt(impl.basePosition));
            impl_->world.convexSweepTest(static_cast<btConvexShape*>(impl.shape.get()), from,
                                         impl.object.getWorldTransform(), sweep);
            now.insert(sweep.found.begin(), sweep.found.end());
        }
        // Creates an empty set for a trigger seen for the first time, so whatever it touches
        // counts as new.
        auto& before = impl_->touching[t];
        for (PhysicsBody* other : now) {
            if (before.count(other)) continue;
            // Two triggers touching each other make one report.
            const auto key = std::minmax(t, other);
            // The sorted key makes (t, other) and (other, t) equal, so the second trigger of a
            // pair adds nothing.
            if (reported.insert({key.first, key.second}).second) entered.emplace_back(t, other);
        }
        // What a sweep passed through but left behind is not "touching": meeting it again reports again.
        before.clear();
        for (PhysicsBody* other : contacts.found) before.insert(other);
        impl.basePosition = impl.position;
    }
    // Comes after the sets are updated, so a callback installed later is not told about contacts
    // that already existed.
    if (!onTriggerEnter_) return;
    // Callbacks run after the loops above because they may destroy bodies, which changes the lists
    // those loops walk.
    for (auto [t, other] : entered) {
        // A callback may destroy or switch off bodies; later reports about them are dropped.
        if (!impl_->Alive(t) || !impl_->Alive(other) || !t->enabled() || !other->enabled()) continue;
        onTriggerEnter_(t, other);
    }
}

}  // namespace platform
