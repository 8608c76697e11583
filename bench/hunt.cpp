// One battle frame on a real level: 30 animals, an SMG firing burst after burst at them (flights
// with trails in the air), the aim camera and the weapon controller — against the same frame with
// no battle, so the difference is the hunt's own share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "animals/GroundAniBase.h"
#include "battle/BattleStart.h"
#include "battle/WaveManager.h"
#include "content/Content.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "data/LoadAllTables.h"
#include "data/MyData.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "support/CrowdedLevel.h"
#include "support/TempDir.h"
#include "weapons/BulletScript.h"
#include "weapons/CameraControl.h"
#include "weapons/GameObjectPool.h"
#include "weapons/WeaponScript.h"

using namespace platform;

namespace {

std::vector<game::GroundAniBase*> Animals() {
    std::vector<game::GroundAniBase*> out;
    if (auto* wm = game::WaveManager::instance())
        for (int i = 0; i < wm->transform().childCount(); ++i)
            if (auto* g = wm->transform().GetChild(i)->gameObject()->GetComponent<game::GroundAniBase>())
                out.push_back(g);
    return out;
}

// Level 10 with exactly `wanted` ground animals that neither die nor leave.
void LoadLevel(int wanted, const testsupport::TempDir& dir) {
    Engine::Instance().Reset();
    Log::SetEnabled(false);
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    Paths::SetPersistentDataPath(dir.path());
    Random::Seed(5);
    static bool registered = false;
    if (!registered) {
        content::RegisterContent();
        registered = true;
    }
    game::LoadAllTables();
    content::BuildStartScene();
    // The menu's level page loads its own level (with its own row) as it wakes on the first
    // frame: let it, then put the crowded level in its place.
    Engine::Instance().Frame(1.f / 60.f);
    benchsupport::LoadCrowdedLevel(10, wanted);
    for (auto* a : Animals()) {
        a->_currentHp = a->_maxHp = 1 << 28;
        a->_fleeHp = a->_atkHp = 0;  // hit, they neither run off nor charge: the herd stays
    }
}

// Points the view at an animal, the way a drag would leave it.
void AimAt(game::GroundAniBase& a) {
    auto& gm = game::GameManager::Instance();
    game::CameraControl* cc = gm.cameraControl.get();
    if (!cc || !cc->arms) return;
    const Vector3 o = gm.nowWeapon->gunCamera->transform().position();
    Vector3 d = a.transform().position() + Vector3(0, 0.6f, 0) - o;
    if (Transform* p = cc->transform().parent()) d = p->InverseTransformDirection(d);
    const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    cc->transform().SetLocalEulerAngles({0, Mathf::Clamp(yaw, -44.f, 44.f), 0});
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
    cc->arms->transform().SetLocalEulerAngles({Mathf::Clamp(pitch, cc->minXValue, cc->maxXValue), 0, 0});
}

bool InView(game::GroundAniBase& a) {
    auto& gm = game::GameManager::Instance();
    const Vector3 o = gm.nowWeapon->gunCamera->transform().position();
    const Vector3 d = a.transform().position() + Vector3(0, 0.6f, 0) - o;
    const float parentYaw = gm.cameraControl->transform().parent()->eulerAngles().y;
    if (std::fabs(Mathf::DeltaAngle(parentYaw, std::atan2(d.x, d.z) * Mathf::Rad2Deg)) > 42.f) return false;
    RaycastHit hit;
    return Physics::Raycast(o, Normalized(d), hit, 1000.f) && hit.collider &&
           hit.collider->gameObject()->GetComponentInParent<game::GroundAniBase>() == &a;
}

void BM_BattleFrame(benchmark::State& state) {
    testsupport::TempDir dir;
    LoadLevel(static_cast<int>(state.range(0)), dir);
    const bool battle = state.range(1) != 0;
    if (battle) {
        game::StartBattle(18);  // SMG03, five a burst
        game::GameManager::Instance().SetInfinitiAmmo(true);
        // The red dot on the scope's line of sight, whatever the model's proportions.
        game::WeaponScript& w = *game::GameManager::Instance().nowWeapon;
        Transform& gun = w.gunCamera->transform();
        w.redpoint->SetParent(&gun, false);
        w.redpoint->SetLocalPosition({0, 0, 2});
    }
    for (int i = 0; i < 120; ++i) Engine::Instance().Frame(1.f / 60.f);
    Log::SetEnabled(false);  // the start-up turned it back on
    auto animals = Animals();
    if (static_cast<int>(animals.size()) != state.range(0)) {
        state.SkipWithError(("the level holds " + std::to_string(animals.size()) + " animals, not " +
                             std::to_string(state.range(0)))
                                .c_str());
        Engine::Instance().Reset();
        return;
    }
    size_t next = 0;
    long inFlight = 0, trailPoints = 0, frames = 0, bursts = 0;
    for (auto _ : state) {
        if (battle) {
            game::WeaponScript& w = *game::GameManager::Instance().nowWeapon;
            if (!w.isAutoFireing && !animals.empty()) {
                // The next animal in plain view and within the yaw limits.
                for (size_t tries = 0; tries < animals.size(); ++tries)
                    if (InView(*animals[next++ % animals.size()])) break;
                AimAt(*animals[(next - 1) % animals.size()]);
                w.StartRoutine(w.AutoFire(w.autoFireNum));
                ++bursts;
            }
        }
        Engine::Instance().Frame(1.f / 60.f);
        state.PauseTiming();
        // Every bullet drags a trail (whether or not the bullet's look brings one yet).
        for (auto& r : game::GameObjectPool::Instance().gameObjectPool["Bullet_Prefab"])
            if (GameObject* go = r.get(); go && !go->GetComponentInChildren<TrailRenderer>(true))
                go->AddComponent<TrailRenderer>();
        for (auto* b : GameObject::FindObjectsOfType<game::BulletScript>()) inFlight += 1;
        for (auto* t : GameObject::FindObjectsOfType<TrailRenderer>()) trailPoints += t->positionCount();
        ++frames;
        state.ResumeTiming();
    }
    state.counters["animals"] = static_cast<double>(animals.size());
    state.counters["burstsPerSecond"] = frames ? static_cast<double>(bursts) * 60.0 / frames : 0;
    state.counters["bulletsActive"] = frames ? static_cast<double>(inFlight) / frames : 0;
    state.counters["trailPoints"] = frames ? static_cast<double>(trailPoints) / frames : 0;
    state.counters["shots"] =
        static_cast<double>(game::GameObjectPool::Instance().gameObjectPool["Bullet_Prefab"].size());
    Engine::Instance().Reset();
    NavSystem::Clear();
    Time::SetTimeScale(1.f);
    Log::SetEnabled(true);
}

}  // namespace

// {animals, battle}: the same level and herd without and with the hunt.
BENCHMARK(BM_BattleFrame)->Args({30, 0})->Args({30, 1})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
