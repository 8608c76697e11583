#pragma once
#include <functional>
#include <string>
#include <vector>

#include "animals/FleeArea.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "weapons/IEnemyRoster.h"

namespace platform {
class Camera;
class Light;
class ParticleEmitter;
class Transform;
}  // namespace platform

namespace game {

struct MySceneData;
struct MyEnemyData;

// Populates a level with its animals in an arc in front of the player and stays the level's
// registry of them: the queries below walk its children. Also rolls the weather and switches
// the level's drawing off under full-screen menu pages.
class WaveManager : public platform::Component, public IEnemyRoster {
public:
    static WaveManager* instance() { return _instance; }

    platform::Ref<platform::Transform> playerPos;
    int levelidChoose = 0;
    int passlevelNeedScore = 0;
    platform::Ref<platform::Transform> ground;
    int sw = 0, sh = 0;
    platform::Ref<platform::Light> mainLight;
    platform::Ref<platform::ParticleEmitter> rain, snow;
    std::vector<platform::Ref<platform::Light>> lights;
    int camcullmask = ~0;
    std::function<void(int)> OnDeathEvent;

    // Redraw bound for one spawn point or one animal pick; when it is reached the level's spawn
    // stops with an error naming the level (a bad scene or table must not hang the game).
    static constexpr int kMaxDraws = 1000;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void M_Start(platform::Transform* pos);
    std::vector<platform::Transform*> GetAllAliveEnemy() const override;
    void GetAllInvisibleAliveEnemys(std::vector<platform::Transform*>& invenemys, std::vector<int>& h) const;
    // The camera the player looks through: the scene's main camera while it is on, the weapon's
    // scope camera from "Go" on (the main camera is off then); null when neither is.
    static platform::Camera* ViewCamera();
    void GetOnWeaponRegionAliveEnemy(platform::Transform* weaponPos,
                                     std::vector<platform::Transform*>& ei) const;
    void DisableAnimals();
    void NotRenderScene();
    void DoRenderScene();
    void ChangeWeather(int weather_id);
    // The weather the last roll chose: 0 clear, 1 rain, 2 snow. ApplyWeather shows it on the
    // emitters and the weather loop without drawing again, for emitters handed over after the
    // spawn (the level's look may be dressed a frame later).
    int weather = 0;
    void ApplyWeather();

    // The two attack handlers animals run when their attack has finished.
    void MainAttack();
    void SmallAttack();

    // Birds of the level, placed after the ground spawn (see SpawnBirds); children too.
    std::vector<platform::Transform*> birds() const;
    static std::string GroundTemplatePath(const std::string& name) {
        return "EnemyPrefab/My/GroundAnimal/" + name + "_fixed";
    }
    static std::string BirdTemplatePath(const std::string& name) {
        return "EnemyPrefab/My/Bird/" + name + "_fixed";
    }
    // The spawn arc: the angle for a yaw and a whole-degree offset, wrapped into [0, 360), and the
    // candidate point r units away along it.
    static float ArcAngle(float yaw, int b);
    static platform::Vector3 ArcCandidate(const platform::Vector3& origin, float yaw, float r, int b);
    // How many birds a level gets: none before level 3, one from 3, two from 6.
    static int BirdCountForLevel(int level);

    // What an animal is handed when it is spawned: the flee rectangle and the death report.
    game::FleeArea AnimalFleeArea() const;
    std::function<void(int)> AnimalDeathReport();

private:
    void InstanceEnemy();
    // A spawn point in the arc; false after kMaxDraws misses. `inFront`: the same draws folded
    // into the middle of the arc and its far half, where a new player's first look finds it.
    bool FindSpawnPoint(const MySceneData& s, platform::Vector3& point, const char* missText,
                        bool inFront = false);
    // The first levels show their first animal straight ahead.
    static bool FirstAnimalInFront(int level, int index) { return level >= 1 && level <= 3 && index == 0; }
    const MyEnemyData* PickAnimal(const MySceneData& s);
    void SpawnBirds(const MySceneData& s);

    static inline WaveManager* _instance = nullptr;
};

}  // namespace game
