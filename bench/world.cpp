// Level world costs: a downward ray cast, crowd updates, scene reading and baking.
#include <benchmark/benchmark.h>

#include <random>

#include "battle/LevelSceneDescription.h"
#include "content/LevelSceneData.h"
#include "content/LevelScenes.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"

using namespace platform;

namespace {

// Loads the scene only when a different one is current, so the two ray-cast benchmarks, which both
// ask for "2", can share one loaded world. The benchmark library may also enter a benchmark
// function several times while it settles the iteration count, and those entries then skip the
// load.
game::LevelSceneDescription* Level(const char* name) {
    static bool registered = false;
    // The static flag limits the registration to once per process.
    if (!registered) {
        content::RegisterLevelScenes();
        registered = true;
    }
    Scene* s = SceneManager::LevelScene();
    if (!s || s->name() != name) SceneManager::LoadScene(name);
    return game::LevelSceneDescription::Current();
}

void BM_DownwardRaycast(benchmark::State& state) {
    auto* d = Level("2");  // the densest forest
    const Vector3 p = d->transforms->transform().position();
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> off(-80.f, 80.f);
    // The origins are drawn before the timed loop so that random number generation is not
    // measured. They start 2000 above the anchor and the ray is 10000 long, so it reaches 8000
    // below it.
    std::vector<Vector3> origins;
    for (int i = 0; i < 1024; ++i) origins.push_back(p + Vector3(off(gen), 2000.f, off(gen)));
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        // The mask wraps the index because 1024 is a power of two: after 1023 comes 1024 & 1023 =
        // 0.
        benchmark::DoNotOptimize(Physics::Raycast(origins[i++ & 1023], Vec3::down, hit, 10000.f));
    }
}
BENCHMARK(BM_DownwardRaycast);

// The same ray against the collision world alone, without following the transforms first.
void BM_DownwardRaycastWorldOnly(benchmark::State& state) {
    auto* d = Level("2");
    const Vector3 p = d->transforms->transform().position();
    // The seed, range and count match BM_DownwardRaycast, so the difference between the two
    // results comes from the call and not from the rays.
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> off(-80.f, 80.f);
    std::vector<Vector3> origins;
    for (int i = 0; i < 1024; ++i) origins.push_back(p + Vector3(off(gen), 2000.f, off(gen)));
    size_t i = 0;
    PhysicsHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PhysicsWorld::Main().Raycast(origins[i++ & 1023], Vec3::down, 10000.f, hit));
    }
}
BENCHMARK(BM_DownwardRaycastWorldOnly);

void BM_CrowdUpdate(benchmark::State& state) {
    auto* d = Level("1");
    const int agents = static_cast<int>(state.range(0));
    NavCrowd crowd(NavSystem::navMesh(), agents + 8);
    const Vector3 p = d->transforms->transform().position();
    const float yaw = d->transforms->transform().eulerAngles().y;
    std::mt19937 gen(2);
    std::uniform_real_distribution<float> dist(15.f, 85.f), ang(-40.f, 40.f);
    // Picks a point 15 to 85 units away, within 40 degrees either side of the anchor's yaw. Yaw 0
    // looks along +z: an angle of 30 degrees and r = 20 give the offset (10, 0, 17.3).
    auto arcPoint = [&] {
        const float a = (yaw + ang(gen)) * Mathf::Deg2Rad;
        const float r = dist(gen);
        return p + Vector3(std::sin(a), 0, std::cos(a)) * r;
    };
    std::vector<int> ids;
    while (static_cast<int>(ids.size()) < agents) {
        NavAgentParams ap;
        ap.speed = 4.f;
        // A negative id means the point was refused, so the loop draws another until the requested
        // number of agents is in.
        const int id = crowd.AddAgent(arcPoint(), ap);
        if (id >= 0) ids.push_back(id);
    }
    for (int id : ids)
        while (!crowd.SetTarget(id, arcPoint())) {
        }
    // One update stands for 1/60 s, so targets change once per simulated second, for every tenth
    // agent: 3 of 30, or 30 of 300.
    int frame = 0;
    for (auto _ : state) {
        crowd.Update(1.f / 60.f);
        // New wander targets now and then, as animals do.
        if (++frame % 60 == 0)
            for (size_t k = 0; k < ids.size(); k += 10) crowd.SetTarget(ids[k], arcPoint());
    }
    state.counters["agents"] = agents;
}
BENCHMARK(BM_CrowdUpdate)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_BakeScene(benchmark::State& state) {
    const std::string name = std::to_string(state.range(0));
    int polys = 0;
    for (auto _ : state) {
        auto level = content::PrepareLevel(name);
        // The counter reports the polygon count of the last iteration.
        polys = level->navMesh->polygonCount();
        benchmark::DoNotOptimize(level);
    }
    state.counters["navPolygons"] = polys;
}
BENCHMARK(BM_BakeScene)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading a scene file through the checked reader, text to checked data (no baking).
void BM_ParseScene(benchmark::State& state) {
    // The text is read before the loop, so file access is not timed. The early return is needed
    // because the loop dereferences the optional text.
    const auto text = Resources::LoadText("scenes/" + std::to_string(state.range(0)) + ".json");
    if (!text) {
        state.SkipWithError("scene file missing");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(content::LevelSceneData::Parse(*text, "scenes/x.json"));
}
BENCHMARK(BM_ParseScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
