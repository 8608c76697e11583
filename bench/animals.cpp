// One frame of a level with many animals: behaviour, trigger feeders, navigation agents, animator
// state machines and skinned poses, on the real level scene and its walkable mesh.
#include <benchmark/benchmark.h>

#include "animals/GroundAniBase.h"
#include "battle/WaveManager.h"
#include "content/AnimalTemplate.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/model/Model.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "support/CrowdedLevel.h"

using namespace platform;

static void BM_LevelFrame(benchmark::State& state) {
    const int wanted = static_cast<int>(state.range(0));
    Engine::Instance().Reset();
    Log::SetEnabled(false);
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    Random::Seed(5);
    game::MyData::InitMyData();
    static bool registered = false;
    if (!registered) {
        content::RegisterLevelScenes();
        content::RegisterAnimalTemplates();
        registered = true;
    }
    // Level 10 (scene 4, animals at 26.5) with exactly `wanted` animals and no companions.
    benchsupport::LoadCrowdedLevel(10, wanted);
    const int animals = benchsupport::GroundAnimalsOnTheLevel();
    for (int i = 0; i < 120; ++i) Engine::Instance().Frame(1.f / 60.f);  // all up and wandering
    for (auto _ : state) Engine::Instance().Frame(1.f / 60.f);
    state.counters["animals"] = animals;
    Engine::Instance().Reset();
    NavSystem::Clear();
    Log::SetEnabled(true);
}
BENCHMARK(BM_LevelFrame)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The animation share of that frame: 300 animators advancing one frame and their skinning
// matrices sampled, cross-faded and composed (the renderer asks each drawn model for them).
static void BM_AnimatorsAndPoses(benchmark::State& state) {
    Engine::Instance().Reset();
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    auto controller = AnimatorController::Load("animators/ground_animal");
    auto model = Model::Load("models/animals/deer.glb");
    std::vector<Animator*> animators;
    std::vector<ModelRenderer*> renderers;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("a");
        auto* an = go->AddComponent<Animator>(controller);
        an->Play(i % 2 ? "walk" : "run", 0, static_cast<float>(i) / 300.f);
        auto* r = go->AddComponent<ModelRenderer>();
        r->model = model;
        animators.push_back(an);
        renderers.push_back(r);
    }
    for (auto _ : state) {
        for (auto* an : animators) an->Advance(1.f / 60.f);
        for (auto* r : renderers) benchmark::DoNotOptimize(r->Palette().data());
    }
    Engine::Instance().Reset();
}
BENCHMARK(BM_AnimatorsAndPoses)->Arg(300)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
