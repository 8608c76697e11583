// The pooled bullet, its slow-motion rig and the shooting fixtures of the start-up scene.
#include <string>

#include "content/HuntEffects.h"
#include "content/WeaponTemplates.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "weapons/BulletCameraController.h"
#include "weapons/BulletScript.h"

namespace content {

using namespace platform;

namespace {

constexpr const char* kSlowCamera = "Prefabs/Bullet/SlowCamera";

// A missing sound is logged and returned as null; the bullet is still built, with that one field
// empty.
std::shared_ptr<AudioClip> Clip(const char* name) {
    auto c = Audio::LoadClip(std::string("Audio/") + name);
    if (!c) Log::Warning(std::string("bullet: no sound 'Audio/") + name + "'");
    return c;
}

// Behind and beside the bullet: the bullet spins, the camera swings round it.
void BuildSlowCamera(GameObject& root) {
    // The controller gets pointers to three children of the same root. They are siblings, so
    // turning the spinning object does not turn the camera or the wake.
    auto* ctl = root.AddComponent<game::BulletCameraController>();
    GameObject* spin = GameObject::Create("SpinBullet", &root.transform());
    ctl->bulletObj = &spin->transform();
    GameObject* camGo = GameObject::Create("CameraClone", &root.transform());
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 600.f;
    // Clears bit 8 alone, so this camera leaves out layer 8 and draws every other layer.
    cam->cullingMask = ~(1 << 8);
    cam->depth = 5;  // over the blanked weapon cameras
    ctl->CameraClone = &camGo->transform();
    GameObject* dust = GameObject::Create("Wake", &root.transform());
    auto* pas = dust->AddComponent<ParticleEmitter>();
    pas->playOnAwake = false;
    pas->shape = EmitterShape::Cone;
    pas->coneAngle = 8;
    // At 40 a second living 0.6 seconds, about 24 particles exist at once, well under the cap of
    // 64. Raising the rate or lifetime much means raising the cap too.
    pas->rateOverTime = 40;
    pas->startLifetime = 0.6f;
    pas->startSpeed = 0.5f;
    pas->startSize = 0.05f;
    pas->startColor = {1, 1, 1, 0.5f};
    pas->maxParticles = 64;
    ctl->pas = pas;
}

void BuildBullet(GameObject& root) {
    root.AddComponent<AudioSource>();
    auto* b = root.AddComponent<game::BulletScript>();
    b->destroyAfter = 1.f;
    b->ShowSlowCamera = true;
    // Fetched by path while a bullet is being built, so the rig's template has to be registered by
    // then.
    b->SlowCamera = Resources::Load(kSlowCamera);
    GameObject* look = GameObject::Create("bulletObj", &root.transform());
    b->bulletObj = &look->transform();
    // The visible shape hangs one level below bulletObj, so the look can have its own placement
    // without touching the transform the script holds.
    GameObject* shown = GameObject::Create("子弹", &look->transform());
    BuildBulletLook(*shown);
    b->normalshot = Clip("击中木板");
    b->groundshot = Clip("击中水泥");
    b->bulletfly = Clip("子弹击中杆子");
    b->treefalldown = Clip("木头击中");
    b->treewobble = Clip("击中木制物体");
}

}  // namespace

// The slow-motion rig goes first because BuildBullet loads it by path.
void RegisterBulletTemplate() {
    Resources::RegisterTemplate(kSlowCamera, BuildSlowCamera);
    Resources::RegisterTemplate(kBulletTemplate, BuildBullet);
}

// The pool hangs under the game manager and follows its lifetime, while the light object is a
// separate one in the start scene that the ground hit effect is built on.
void BuildHuntObjects(Scene& start, GameObject& gameManager) {
    GameObject* pool = GameObject::Create("BulletPool", &gameManager.transform());
    pool->AddComponent<AudioSource>();
    GameObject* light = GameObject::CreateIn(start, "ShowModelLight");
    GameObject& fx = BuildGroundHitEffect(*light);
    // Gives the effect child index 0, whatever else its parent holds.
    fx.transform().SetAsFirstSibling();
}

}  // namespace content
