/*
 * Attaches the wave manager and the start point to the level's player point, and fills them from
 * the level description. AddStartPoint does the attaching; HandLookToWaveManager later finds the
 * same wave manager on that object and refreshes what it was given. Both go through HandLook, so
 * the two calls follow the same rules.
 */
#include "content/StartPoint.h"

#include "content/CanTemplates.h"

#include "battle/LevelSceneDescription.h"
#include "battle/PlayerPointReset.h"
#include "battle/WaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"

namespace content {

using namespace platform;

namespace {
void HandLook(game::LevelSceneDescription& desc, game::WaveManager& wm) {
    if (GameObject* main = desc.mainLight.get()) wm.mainLight = main->GetComponent<Light>();
    // Emptied first because this runs twice for a level: without it the second hand-over would
    // list the same lights again.
    wm.lights.clear();
    for (auto& l : desc.lights)
        if (l)
            if (Light* light = l->GetComponent<Light>()) wm.lights.emplace_back(light);
    // The emitters may sit on the weather points or on children of them.
    if (desc.rain) wm.rain = desc.rain->GetComponentInChildren<ParticleEmitter>(true);
    // A missing rain or snow point leaves the manager's emitter as it was.
    if (desc.snow) wm.snow = desc.snow->GetComponentInChildren<ParticleEmitter>(true);
}
}  // namespace

void HandLookToWaveManager(game::LevelSceneDescription& desc) {
    GameObject* point = desc.playerPoint.get();
    game::WaveManager* wm = point ? point->GetComponent<game::WaveManager>() : nullptr;
    // Without a start point AddStartPoint attached nothing, so there is nothing to refresh.
    if (!wm) return;
    HandLook(desc, *wm);
    // Comes after HandLook so that the weather is applied to the new lights and emitters.
    wm->ApplyWeather();
}

void AddStartPoint(game::LevelSceneDescription& desc) {
    GameObject* point = desc.playerPoint.get();
    if (!point || !desc.transforms) {
        Log::Error("level " + desc.sceneName + ": no start point; no animals");
        return;
    }
    auto* wm = point->AddComponent<game::WaveManager>();
    if (GameObject* g = desc.ground.get()) wm->ground = &g->transform();
    wm->sw = desc.sw;
    wm->sh = desc.sh;
    if (GameObject* main = desc.mainLight.get()) {
        auto* loop = main->GetComponent<AudioSource>();
        // An audio source already on the light is reused, not doubled.
        if (!loop) loop = main->AddComponent<AudioSource>();
        loop->SetLoop(true);
    }
    HandLook(desc, *wm);
    auto* start = point->AddComponent<game::PlayerPointReset>();
    start->transforms = &desc.transforms->transform();
    AddCanManager(*desc.gameObject());
}

}  // namespace content
