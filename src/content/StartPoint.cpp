#include "content/StartPoint.h"

#include "battle/LevelSceneDescription.h"
#include "battle/PlayerPointReset.h"
#include "battle/WaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#if __has_include("platform/render/Light.h")
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#define TS_HAVE_RENDER 1
#endif

namespace content {

using namespace platform;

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
        if (!loop) loop = main->AddComponent<AudioSource>();
        loop->SetLoop(true);
#ifdef TS_HAVE_RENDER
        wm->mainLight = main->GetComponent<Light>();
#endif
    }
#ifdef TS_HAVE_RENDER
    for (auto& l : desc.lights)
        if (l)
            if (Light* light = l->GetComponent<Light>()) wm->lights.emplace_back(light);
    if (desc.rain) wm->rain = desc.rain->GetComponent<ParticleEmitter>();
    if (desc.snow) wm->snow = desc.snow->GetComponent<ParticleEmitter>();
#endif
    auto* start = point->AddComponent<game::PlayerPointReset>();
    start->transforms = &desc.transforms->transform();
}

}  // namespace content
