#include "content/HuntEffects.h"

#include <cmath>

#include "content/EffectBurst.h"
#include "content/SightOverlay.h"
#include "content/SightState.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

namespace {

ParticleEmitter* Emitter(GameObject& go) {
    auto* e = go.AddComponent<ParticleEmitter>();
    e->loop = false;
    e->playOnAwake = false;
    return e;
}

// A stump stays upright on the spot where its tree stood, however the fallen trunk it hangs
// under lies, and is as wide as the trunk was.
class UprightStump : public Component {
public:
    void Start() override {
        float radius = 0.25f;
        if (GameObject* p = gameObject()->ParentObject())
            if (auto* c = p->GetComponent<CapsuleCollider>()) radius = c->radius;
        float w = std::max(0.2f, radius * 2.2f);
        transform().SetLocalScale({w / 0.5f, 1, w / 0.5f});
        Transform* parent = transform().parent();
        base_ = parent ? parent->position() : transform().position();
        yaw_ = parent ? parent->eulerAngles().y : 0.0f;
        LateUpdate();
    }
    void LateUpdate() override {
        // The tree sinks: follow its height, keep the spot.
        Transform* parent = transform().parent();
        float y = parent ? parent->position().y : base_.y;
        transform().SetPosition({base_.x, y, base_.z});
        transform().SetRotation(Euler(0, yaw_, 0));
    }

private:
    Vector3 base_{0, 0, 0};
    float yaw_ = 0;
};

}  // namespace

ParticleEmitter& BuildMuzzleFlash(GameObject& parent) {
    // The flame: a fast tongue of hot sparks along the barrel.
    GameObject* flash = GameObject::Create("MuzzleFlash", &parent.transform());
    auto* e = Emitter(*flash);
    e->duration = 0.03f;
    e->rateOverTime = 450;
    e->maxParticles = 40;
    e->startLifetime = 0.045f;
    e->startSpeed = 4.0f;
    e->startSize = 0.028f;
    e->coneAngle = 12;
    e->startColor = {1.0f, 0.8f, 0.4f, 0.7f};
    e->endColor = {1.0f, 0.3f, 0.05f, 0};
    e->additive = true;
    // The core: a short, wide star at the muzzle itself.
    GameObject* core = GameObject::Create("FlashCore", &flash->transform());
    auto* c = Emitter(*core);
    c->shape = EmitterShape::Point;
    c->duration = 0.02f;
    c->rateOverTime = 200;
    c->maxParticles = 6;
    c->startLifetime = 0.035f;
    c->startSpeed = 0.3f;
    c->startSize = 0.055f;
    c->startColor = {1.0f, 0.78f, 0.42f, 0.45f};
    c->endColor = {1.0f, 0.55f, 0.15f, 0};
    c->additive = true;
    // The light the shot throws on the weapon and the ground around it.
    auto* light = core->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.75f, 0.4f, 1};
    light->range = 4;
    light->intensity = 0;
    auto* burst = flash->AddComponent<EffectBurst>();
    burst->light = light;
    burst->lightIntensity = 2.5f;
    burst->lightSeconds = 0.06f;
    return *e;
}

void BuildBulletLook(GameObject& bulletObj) {
    // A brass case and a copper tip, nose along +z. Drawn larger than life: the bullet-time
    // camera follows it from a few metres back, and a true-size round would be a speck there.
    GameObject* caseObj = GameObject::Create("Case", &bulletObj.transform());
    caseObj->transform().SetLocalEulerAngles({90, 0, 0});
    caseObj->transform().SetLocalPosition({0, 0, -0.05f});
    auto* body = caseObj->AddComponent<MeshRenderer>();
    body->mesh.kind = MeshKind::Cylinder;
    body->mesh.size = {0.07f, 0.16f, 0.07f};
    body->material.color = {0.80f, 0.62f, 0.26f, 1};
    GameObject* rim = GameObject::Create("Rim", &bulletObj.transform());
    rim->transform().SetLocalEulerAngles({90, 0, 0});
    rim->transform().SetLocalPosition({0, 0, -0.13f});
    auto* base = rim->AddComponent<MeshRenderer>();
    base->mesh.kind = MeshKind::Cylinder;
    base->mesh.size = {0.074f, 0.012f, 0.074f};
    base->material.color = {0.62f, 0.47f, 0.2f, 1};
    GameObject* tip = GameObject::Create("Tip", &bulletObj.transform());
    tip->transform().SetLocalEulerAngles({90, 0, 0});
    tip->transform().SetLocalPosition({0, 0, 0.06f});
    auto* nose = tip->AddComponent<MeshRenderer>();
    nose->mesh.kind = MeshKind::Capsule;
    nose->mesh.size = {0.066f, 0.14f, 0.066f};
    nose->material.color = {0.74f, 0.40f, 0.22f, 1};
    for (MeshRenderer* r : {body, base, nose}) r->castShadows = false;
    // The tracer streak: bright at the bullet, fading to nothing behind it.
    auto* trail = bulletObj.AddComponent<TrailRenderer>();
    trail->time = 0.18f;
    trail->startWidth = 0.06f;
    trail->endWidth = 0.004f;
    trail->startColor = {1.0f, 0.93f, 0.7f, 0.85f};
    trail->endColor = {1.0f, 0.8f, 0.5f, 0};
    trail->minVertexDistance = 0.05f;
}

GameObject& BuildGroundHitEffect(GameObject& parent) {
    // Dust: a brown puff that rises a little and thins out.
    GameObject* fx = GameObject::Create("GroundHit", &parent.transform());
    auto* dust = Emitter(*fx);
    dust->duration = 0.06f;
    dust->rateOverTime = 400;
    dust->maxParticles = 40;
    dust->startLifetime = 0.9f;
    dust->startSpeed = 1.6f;
    dust->startSize = 0.75f;
    dust->coneAngle = 40;
    dust->gravityModifier = 0.05f;
    dust->startColor = {0.52f, 0.44f, 0.33f, 0.85f};
    dust->endColor = {0.62f, 0.56f, 0.46f, 0};
    // Chips: small dark bits thrown up that fall back.
    GameObject* chips = GameObject::Create("Chips", &fx->transform());
    auto* c = Emitter(*chips);
    c->duration = 0.04f;
    c->rateOverTime = 500;
    c->maxParticles = 30;
    c->startLifetime = 0.7f;
    c->startSpeed = 6.0f;
    c->startSize = 0.12f;
    c->coneAngle = 30;
    c->gravityModifier = 1.3f;
    c->startColor = {0.24f, 0.19f, 0.13f, 1};
    c->endColor = {0.3f, 0.25f, 0.18f, 0};
    auto* burst = fx->AddComponent<EffectBurst>();
    burst->faceUp = true;
    return *fx;
}

void AddSightOverlay(GameObject& weaponRoot, int weaponType) {
    auto* overlay = weaponRoot.AddComponent<SightOverlay>();
    overlay->weaponType = weaponType;
    ConnectSightOverlay(*overlay, weaponRoot);
}

void RegisterHuntEffectTemplates() {
    Resources::RegisterTemplate("Tree/jida-shu", [](GameObject& root) {
        root.AddComponent<UprightStump>();
        GameObject* stump = GameObject::Create("Stump", &root.transform());
        stump->transform().SetLocalPosition({0, 0.2f, 0});
        auto* r = stump->AddComponent<MeshRenderer>();
        r->mesh.kind = MeshKind::Cylinder;
        r->mesh.size = {0.5f, 0.4f, 0.5f};
        r->material.color = {0.40f, 0.28f, 0.17f, 1};
        GameObject* top = GameObject::Create("Rings", &root.transform());
        top->transform().SetLocalPosition({0, 0.401f, 0});
        auto* rings = top->AddComponent<MeshRenderer>();
        rings->mesh.kind = MeshKind::Cylinder;
        rings->mesh.size = {0.42f, 0.004f, 0.42f};
        rings->material.color = {0.78f, 0.62f, 0.40f, 1};
        // The dust the fall kicked up, once, as the stump appears.
        GameObject* dustObj = GameObject::Create("Dust", &root.transform());
        dustObj->transform().SetLocalPosition({0, 0.3f, 0});
        auto* dust = dustObj->AddComponent<ParticleEmitter>();
        dust->loop = false;
        dust->playOnAwake = true;
        dust->shape = EmitterShape::Sphere;
        dust->shapeSize = {0.8f, 0.8f, 0.8f};
        dust->duration = 0.25f;
        dust->rateOverTime = 120;
        dust->maxParticles = 40;
        dust->startLifetime = 1.6f;
        dust->startSpeed = 1.2f;
        dust->startSize = 1.1f;
        dust->gravityModifier = -0.02f;
        dust->startColor = {0.55f, 0.48f, 0.38f, 0.7f};
        dust->endColor = {0.62f, 0.57f, 0.48f, 0};
    });
}

}  // namespace content
