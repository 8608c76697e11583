// The wave manager's hold on the level's look: weather, lights, the scene camera's culling, and
// the screen-edge query.
#include "battle/WaveManager.h"

#include <cmath>

#include "animals/IEnemyInfo.h"
#include "core/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "weapons/WeaponScript.h"

namespace game {

using namespace platform;

namespace {
Camera* SceneCameraComponent() {
    GameObject* go = GameObject::Find("SceneCamera");
    return go ? go->GetComponent<Camera>() : nullptr;
}

// An empty name falls back to the built-in one. A name without a slash is looked up in the
// ambience folder, so "rainNoise" loads "Audio/Ambience/rainNoise", while a name that contains a
// slash is used unchanged as the resource path.
std::shared_ptr<AudioClip> WeatherClip(const std::string& name, const char* fallback) {
    const std::string n = name.empty() ? std::string(fallback) : name;
    return Audio::LoadClip(n.find('/') == std::string::npos ? "Audio/Ambience/" + n : n);
}
}  // namespace

void WaveManager::OnEnable() {
    // Saves the mask that OnDisable and DoRenderScene put back. If the camera isn't found,
    // camcullmask keeps its earlier value, which starts as all layers.
    if (Camera* cam = SceneCameraComponent()) camcullmask = cam->cullingMask;
}

void WaveManager::OnDisable() {
    if (Camera* cam = SceneCameraComponent()) cam->cullingMask = camcullmask;
}

void WaveManager::NotRenderScene() {
    for (auto& l : lights)
        if (Light* light = l.get()) light->SetEnabled(false);
    // A mask of 0 draws no layer. The old mask isn't saved here, because a second call in a row
    // would then store 0 and DoRenderScene could no longer bring the picture back.
    if (Camera* cam = SceneCameraComponent()) cam->cullingMask = 0;
}

void WaveManager::DoRenderScene() {
    for (auto& l : lights)
        if (Light* light = l.get()) light->SetEnabled(true);
    if (Camera* cam = SceneCameraComponent()) cam->cullingMask = camcullmask;
}

void WaveManager::ChangeWeather(int /*weather_id: not used*/) {
    // The second draw is made only when the first gives 1, so the number of random values used
    // varies between calls.
    if (Random::Range(1, 5) > 1)
        weather = 0;
    else
        weather = Random::Range(0, 2) == 1 ? 2 : 1;
    ApplyWeather();
}

// The substitution goes into the local `shown` and leaves `weather` as rolled, so a later call
// with other emitters can still show the rolled weather.
void WaveManager::ApplyWeather() {
    ParticleEmitter* r = rain.get();
    ParticleEmitter* s = snow.get();
    // A scene without an emitter for the rolled weather shows the one it has (a cold scene's
    // rain falls as snow, a warm one's snow as rain, a dry one stays clear).
    int shown = weather;
    // The two lines can't undo each other: snow turns into rain only when `r` is set, and then the
    // next test fails. With neither emitter, both 1 and 2 end as 0.
    if (shown == 2 && !s) shown = r ? 1 : 0;
    if (shown == 1 && !r) shown = s ? 2 : 0;
    if (shown == 0) {
        if (r) r->Stop();
        if (s) s->Stop();
        return;
    }
    if (Transform* p = playerPos.get()) {
        // The emitters are placed 10 units above where the player stands at this moment; without a
        // player they stay where they are.
        const Vector3 above = p->position() + Vector3(0.f, 10.f, 0.f);
        if (r) r->transform().SetPosition(above);
        if (s) s->transform().SetPosition(above);
    }
    AudioSource* loop = nullptr;
    if (Light* l = mainLight.get()) loop = l->GetComponent<AudioSource>();
    GameManager& gm = GameManager::Instance();
    if (shown == 2) {
        if (loop) {
            loop->SetClip(WeatherClip(gm.snowNoise, "snowNoise"));
            loop->Play();
        }
        if (r) r->Stop();
        if (s) s->Play();
    } else {
        if (r) r->Play();
        if (s) s->Stop();
        if (loop) {
            loop->SetClip(WeatherClip(gm.rainNoise, "rainNoise"));
            loop->Play();
        }
    }
}

Camera* WaveManager::ViewCamera() {
    // The scene camera draws over the scope camera while it is on (the menu, "Ready").
    if (Camera* main = Camera::main()) return main;
    if (GameManager::HasInstance())
        if (WeaponScript* w = GameManager::Instance().nowWeapon.get())
            if (Camera* gun = w->gunCamera.get();
                gun && gun->enabled() && gun->gameObject()->activeInHierarchy())
                return gun;
    return nullptr;
}

void WaveManager::GetAllInvisibleAliveEnemys(std::vector<Transform*>& invenemys, std::vector<int>& h) const {
    // Both lists are emptied before the camera test, so without a camera the caller gets empty
    // lists, not old entries. They are filled in step: h[i] belongs to invenemys[i].
    invenemys.clear();
    h.clear();
    Camera* cam = ViewCamera();
    if (!cam) return;
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* c = transform().GetChild(i);
        IEnemyInfo* info = c->gameObject()->GetComponent<IEnemyInfo>();
        if (!info || info->state() == AnimalState::die) continue;
        const Vector3 sp = cam->WorldToScreenPoint(c->position());
        if (sp.x < 0.f) {
            invenemys.push_back(c);
            h.push_back(static_cast<int>(-sp.y));
        } else if (sp.x > static_cast<float>(cam->pixelWidth())) {
            invenemys.push_back(c);
            h.push_back(static_cast<int>(sp.y));
        }
    }
}

}  // namespace game
