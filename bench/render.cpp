// CPU side of the renderer: building a level's terrain mesh, stepping weather particles, and the
// screen-ray maths the aiming code runs every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

static void BM_TerrainMesh137(benchmark::State& state) {
    auto t = std::make_shared<TerrainData>();
    t->columns = t->rows = 137;
    t->cellSize = 2.5f;
    // One height per grid point, 18,769 in all; the size has to agree with columns times rows.
    t->heights.resize(137 * 137);
    // The index runs on across rows, so each row starts 1.37 radians further along the wave and
    // the ground varies in both directions, between -4 and 4.
    for (size_t i = 0; i < t->heights.size(); ++i) t->heights[i] = std::sin(i * 0.01f) * 4.0f;
    MeshDesc d;
    d.kind = MeshKind::Terrain;
    d.terrain = t;
    for (auto _ : state) benchmark::DoNotOptimize(BuildMesh(d));
}
BENCHMARK(BM_TerrainMesh137)->Unit(benchmark::kMillisecond);

static void BM_SnowStep5000(benchmark::State& state) {
    Engine::Instance().Reset();
    auto* e = GameObject::Create("snow")->AddComponent<ParticleEmitter>();
    e->shape = EmitterShape::Box;
    // 800 particles a second living 8 seconds would settle at 6,400, so the cap of 5,000 is what
    // limits the count.
    e->rateOverTime = 800;
    e->maxParticles = 5000;
    e->startLifetime = 8;
    e->Play();
    // 600 steps are 10 simulated seconds. The cap is reached after about 5000 / 800 = 6.25
    // seconds, and by 8 seconds the first particles expire, so the timed steps cover both deaths
    // and replacements.
    for (int i = 0; i < 600; ++i) e->Simulate(1.0f / 60.0f);
    for (auto _ : state) e->Simulate(1.0f / 60.0f);
    state.counters["particles"] = e->particleCount();
    Engine::Instance().Reset();
}
BENCHMARK(BM_SnowStep5000)->Unit(benchmark::kMicrosecond);

static void BM_ScreenPointToRay(benchmark::State& state) {
    Engine::Instance().Reset();
    GameObject* go = GameObject::Create("cam");
    // A tilted and turned camera gives the ray a real rotation to go through rather than the
    // identity.
    go->transform().SetEulerAngles({10, 30, 0});
    auto* cam = go->AddComponent<Camera>();
    float x = 0;
    for (auto _ : state) {
        // x climbs to 541 and then returns to 0, so successive calls get different input and the
        // result cannot be computed once and reused.
        x = x > 540 ? 0 : x + 1;
        benchmark::DoNotOptimize(cam->ScreenPointToRay({x, 480, 0}));
    }
    Engine::Instance().Reset();
}
BENCHMARK(BM_ScreenPointToRay);

BENCHMARK_MAIN();
