#include "content/HuntEffects.h"

#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

ParticleEmitter& BuildMuzzleFlash(GameObject& parent) {
    GameObject* flash = GameObject::Create("MuzzleFlash", &parent.transform());
    auto* e = flash->AddComponent<ParticleEmitter>();
    e->loop = false;
    e->playOnAwake = false;
    e->duration = 0.05f;
    e->additive = true;
    return *e;
}

void BuildBulletLook(GameObject& bulletObj) {
    auto* r = bulletObj.AddComponent<MeshRenderer>();
    r->mesh.kind = MeshKind::Capsule;
    r->mesh.size = {0.02f, 0.06f, 0.02f};
    r->material.color = {0.8f, 0.65f, 0.3f, 1};
}

GameObject& BuildGroundHitEffect(GameObject& parent) {
    GameObject* fx = GameObject::Create("GroundHit", &parent.transform());
    auto* e = fx->AddComponent<ParticleEmitter>();
    e->loop = false;
    e->playOnAwake = false;
    e->duration = 0.2f;
    return *fx;
}

void AddSightOverlay(GameObject& weaponRoot, int weaponType) {
    (void)weaponRoot;
    (void)weaponType;
}

void RegisterHuntEffectTemplates() {
    Resources::RegisterTemplate("Tree/jida-shu", [](GameObject& root) {
        auto* r = root.AddComponent<MeshRenderer>();
        r->mesh.kind = MeshKind::Cylinder;
        r->mesh.size = {0.5f, 0.4f, 0.5f};
        r->material.color = {0.45f, 0.32f, 0.2f, 1};
    });
}

}  // namespace content
