// One whole frame of a level with its animals walking about, drawn through the OpenGL backend:
// game update, skinning matrices, shadow map, the scene and the HUD. The budget of each level's
// frame: triangles, draw calls, texture memory and the frame's CPU time; level 10 (snowy tundra)
// also with 300 skinned animals. Needs a display: run under `xvfb-run -a` (Mesa's software GL
// there, a GPU on a desktop).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "animals/GroundAniBase.h"
#include "content/Content.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "data/LoadAllTables.h"
#include "data/MyData.h"
#include "platform/gl/GlBackend.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

// range(0): the level; range(1): its ground animals (0: the level table's count, birds too).
static void BM_LevelFrame(benchmark::State& state) {
    const int levelId = static_cast<int>(state.range(0));
    const int crowd = static_cast<int>(state.range(1));
    auto backend = gl::CreateGlBackend();
    WindowOptions wo;
    wo.vsync = false;
    wo.allowOffscreen = true;
    std::string error;
    if (!backend->Open(wo, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Log::SetEnabled(false);
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    auto& engine = Engine::Instance();
    engine.Reset();
    Random::Seed(5);
    content::RegisterContent();
    game::LoadAllTables();
    content::BuildStartScene();
    auto frame = [&] {
        backend->PumpEvents();
        engine.Frame(1.f / 60.f);
        backend->Render();
        backend->Present();
    };
    frame();
    if (crowd > 0) {
        // Exactly that many ground animals and no companions.
        for (auto& r : game::MyData::myenemydatas) {
            r.big = false;
            if (r.bird) r.atk = 1000;
        }
        game::MySceneData& level = game::MyData::GetSceneDataByID(levelId);
        level.count = crowd;
        level.atkMax = 100;
    }
    game::GameManager::Instance().SetNowLevel(levelId);
    game::GameManager::Instance().nowLevel = levelId;
    SceneManager::LoadScene(content::LevelSceneName(levelId));
    for (int i = 0; i < 120; ++i) frame();  // all up and wandering
    int animals = 0, inView = 0;
    Camera* cam = Camera::main();
    for (auto* a : GameObject::FindObjectsOfType<game::GroundAniBase>()) {
        ++animals;
        if (!cam) continue;
        const Vector3 v = cam->WorldToViewportPoint(a->transform().position());
        inView += v.z > 0 && v.x > -0.05f && v.x < 1.05f && v.y > -0.05f && v.y < 1.05f;
    }
    for (auto _ : state) frame();
    const RenderStats s = backend->stats();
    state.counters["animals"] = animals;
    state.counters["inView"] = inView;
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["textureMB"] = static_cast<double>(s.textureBytes) / 1e6;
    engine.Reset();
    NavSystem::Clear();
    Log::SetEnabled(true);
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"level", "crowd"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({5, 0})
    ->Args({6, 0})
    ->Args({10, 0})
    ->Args({10, 300})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(3);

BENCHMARK_MAIN();
