// The food cans "My/<kind>" and their scent plume "My/yan", and the level's can manager.
#include "content/CanTemplates.h"

#include "animals/CanFood.h"
#include "animals/CanManager.h"
#include "battle/WaveManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;
using Food = game::MyEnemyData::Food;

namespace {

// Seconds a landed can keeps luring.
constexpr float kCanSeconds = 12.f;

// A tin about 30 cm tall, big enough to see across a clearing: a coloured label band between
// two metal rims.
void BuildCan(GameObject& root, Food kind, Color band) {
    // The sphere encloses the whole can, whose farthest edge is about 0.19 from the centre. As a
    // trigger it reports overlaps without pushing anything away.
    auto* trigger = root.AddComponent<SphereCollider>(0.25f);
    trigger->SetTrigger(true);
    auto* can = root.AddComponent<game::CanFood>();
    can->food = kind;
    can->lasttime = kCanSeconds;
    auto part = [&](const char* name, float y, float h, float d, Color c) {
        GameObject* go = GameObject::Create(name, &root.transform());
        go->transform().SetLocalPosition({0, y, 0});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh.kind = MeshKind::Cylinder;
        r->mesh.size = {d, h, d};
        r->material.color = c;
    };
    const Color metal{0.78f, 0.8f, 0.82f, 1};
    // The parts meet without a gap: the label spans -0.12 to 0.12, and each rim, 0.03 high and
    // centred 0.135 away, runs from 0.12 to 0.15. That makes 0.30 in all, with the rims slightly
    // wider than the label.
    part("Label", 0, 0.24f, 0.22f, band);
    part("Top", 0.135f, 0.03f, 0.23f, metal);
    part("Bottom", -0.135f, 0.03f, 0.23f, metal);
}

// Stays silent until something plays it, then loops. About 60 x 3.5 = 210 particles are alive at
// once, far below the cap. The end colour differs only in alpha, so puffs fade out instead of
// vanishing, and the negative gravity makes them drift upwards.
void BuildPlume(GameObject& root) {
    auto* p = root.AddComponent<ParticleEmitter>();
    p->playOnAwake = false;
    p->loop = true;
    p->shape = EmitterShape::Cone;
    p->coneAngle = 14;
    p->rateOverTime = 60;
    p->startLifetime = 3.5f;
    p->startSpeed = 1.6f;
    p->startSize = 0.9f;
    p->startColor = {1, 1, 1, 1};
    p->endColor = {1, 1, 1, 0};
    p->gravityModifier = -0.02f;
    p->maxParticles = 1000;
}

}  // namespace

void RegisterCanTemplates() {
    // Each path ends in the name of the food kind it builds; the two must be changed together.
    Resources::RegisterTemplate("My/can_fish", [](GameObject& g) {
        BuildCan(g, Food::can_fish, {0.2f, 0.55f, 0.85f, 1});
    });
    Resources::RegisterTemplate("My/can_mutton", [](GameObject& g) {
        BuildCan(g, Food::can_mutton, {0.8f, 0.3f, 0.2f, 1});
    });
    Resources::RegisterTemplate("My/can_vegetables", [](GameObject& g) {
        BuildCan(g, Food::can_vegetables, {0.35f, 0.7f, 0.25f, 1});
    });
    Resources::RegisterTemplate("My/yan", BuildPlume);
}

void AddCanManager(GameObject& levelRoot) {
    GameObject* go = GameObject::Create("CanManager", &levelRoot.transform());
    auto* m = go->AddComponent<game::CanManager>();
    // Looks up the wave manager on every call instead of keeping a pointer, so the can manager
    // follows whichever one is in force and gets an empty list when there is none.
    m->aliveAnimals = [] {
        game::WaveManager* w = game::WaveManager::instance();
        return w ? w->GetAllAliveEnemy() : std::vector<Transform*>{};
    };
}

}  // namespace content
