/*
 * Builds the six level scenes and measures how usable their spawn ground is. Registration pairs
 * PrepareLevel with BuildLevel, and the prepared level passes between them as an untyped shared
 * pointer. BuildLevel turns that data into objects under one root and records them in the
 * LevelSceneDescription, through which other code finds the level. The navigation mesh, physics
 * and start point follow once the colliders and the description are in place. LevelWorldSummary
 * loads such a scene if needed and samples it with the same physics and mesh.
 */
#include "content/LevelScenes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "battle/LevelSceneDescription.h"
#include "content/LevelSceneData.h"
#include "content/StartPoint.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "data/TableBounds.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "weapons/Treespr.h"

namespace content {

using namespace platform;

namespace {

GameObject* Child(const char* name, Transform* parent) { return GameObject::Create(name, parent); }

// `prepared` must be what PrepareLevel returned: the static cast cannot detect another type. Null,
// or a level lacking its heightfield or mesh, throws before an object is created.
void BuildLevel(Scene&, std::shared_ptr<void> prepared) {
    auto level = std::static_pointer_cast<PreparedLevel>(prepared);
    if (!level || !level->heightfield || !level->navMesh)
        throw GameError("level scene: nothing was prepared");
    const LevelSceneData& d = level->data;
    const Heightfield& field = *level->heightfield;
    // Takes a map position, so p.y is the world z.
    auto heightAt = [&](Vector2 p) {
        float y = 0.f;
        field.HeightAt(p.x, p.y, y);  // outside the grid: 0
        return y;
    };

    GameObject* root = GameObject::Create("LevelScene");
    auto* desc = root->AddComponent<game::LevelSceneDescription>();
    desc->sceneName = d.name;
    desc->biome = d.biome;
    desc->heightfield = level->heightfield;
    desc->terrainColors = d.colors;
    desc->skyTop = d.skyTop;
    desc->skyHorizon = d.skyHorizon;
    desc->fogColor = d.fogColor;
    desc->fogStart = d.fogStart;
    desc->fogEnd = d.fogEnd;
    desc->lightData = d.lights;

    GameObject* terrain = Child("Terrain", &root->transform());
    // ArcWalkableShare accepts a ray hit by this tag, so changing it here alone would bring the
    // share down to 0.
    terrain->tag = "sceneobj";
    terrain->AddComponent<TerrainCollider>(level->heightfield);
    desc->terrain = terrain;

    GameObject* rocks = Child("Rocks", &root->transform());
    for (size_t i = 0; i < d.rocks.size(); ++i) {
        const auto& r = d.rocks[i];
        GameObject* rock = Child(("rock_" + std::to_string(i)).c_str(), &rocks->transform());
        rock->tag = "rock";
        // Sunk a quarter of its height so it sits in slopes without a gap.
        const Vector3 pos(r.position.x, heightAt(r.position) + r.size.y * 0.25f, r.position.y);
        // With the ground at 5 and a rock 2 high, the centre lies at 5.5 and the box spans 4.5 to
        // 6.5.
        rock->transform().SetPosition(pos);
        rock->transform().SetRotation(Euler(0.f, r.yaw, 0.f));
        rock->AddComponent<BoxCollider>(r.size);
        desc->rocks.push_back({pos, r.size, r.yaw});
    }
    GameObject* trees = Child("Trees", &root->transform());
    for (size_t i = 0; i < d.trees.size(); ++i) {
        const auto& t = d.trees[i];
        GameObject* tree = Child(("Tree_" + std::to_string(i)).c_str(), &trees->transform());
        tree->tag = "Tree";
        const Vector3 pos(t.position.x, heightAt(t.position), t.position.y);
        tree->transform().SetPosition(pos);
        tree->transform().SetRotation(Euler(0.f, t.yaw, 0.f));
        // The trunk only: a crown collider would catch the downward rays that place animals.
        const float trunk = std::max(t.height * 0.55f, 2.f * t.radius);
        // A tree 10 high with radius 0.3 gets a trunk of 5.5, centred 2.75 above its foot. The 2 *
        // radius floor matters for squat trees: a capsule cannot be shorter than its own diameter.
        tree->AddComponent<CapsuleCollider>(t.radius, trunk, Vector3(0.f, trunk * 0.5f, 0.f));
        tree->AddComponent<game::Treespr>();
        desc->trees.push_back({t.kind, pos, t.height, t.radius, t.yaw, tree});
    }

    GameObject* point = Child("PlayerPoint", &root->transform());
    point->transform().SetPosition(level->playerPosition);
    // The hunter stands on a raised stand: animals that spawn or wander close pass below the
    // lens instead of walking into it, and the eye sees over the grass to the far ones.
    GameObject* pos = Child("PlayerPos", &point->transform());
    // A world position, set after the parent has been placed. The facing goes on this object and
    // not on PlayerPoint, and LevelWorldSummary reads it back from here.
    pos->transform().SetPosition(level->playerPosition + Vector3(0.f, kPlayerStandHeight, 0.f));
    pos->transform().SetRotation(Euler(0.f, d.playerYaw, 0.f));
    desc->playerPoint = point;
    desc->transforms = pos;

    GameObject* ground = Child("GroundCenter", &root->transform());
    ground->transform().SetPosition({d.groundCenter.x, heightAt(d.groundCenter), d.groundCenter.y});
    desc->ground = ground;
    desc->sw = d.sw;
    desc->sh = d.sh;

    GameObject* lights = Child("Lights", &root->transform());
    // Objects are added in the order of d.lights, so desc->lights[i] belongs to
    // desc->lightData[i]. The objects get just a name and a rotation here; the rest stays in
    // lightData. If two lights bear the main light's name, the later one is taken.
    for (const auto& l : d.lights) {
        GameObject* light = Child(l.name.c_str(), &lights->transform());
        light->transform().SetRotation(Euler(l.rotation));
        desc->lights.emplace_back(light);
        if (l.name == d.mainLight) desc->mainLight = light;
    }
    GameObject* rain = Child("Rain", &root->transform());
    rain->transform().SetPosition(level->playerPosition + Vector3(0.f, d.rainHeight, 0.f));
    desc->rain = rain;
    GameObject* snow = Child("Snow", &root->transform());
    snow->transform().SetPosition(level->playerPosition + Vector3(0.f, d.snowHeight, 0.f));
    desc->snow = snow;
    // The scene camera lives in the start-up scene (the game manager moves it to the player).
    desc->sceneCamera = GameObject::Find("SceneCamera");

    // The crowd is sized by the level number, not by the scene: levels 1 and 7 share a scene but
    // have separate rows. So nowLevel has to be set before the scene loads, as ShowLevel does.
    NavSystem::SetNavMesh(level->navMesh, CrowdSizeFor(game::GameManager::Instance().nowLevel));
    Physics::Install();
    AddStartPoint(*desc);
}

}  // namespace

// The room is twice the row's count, with kMaxGroundAnimals as the floor. A missing row leaves
// draws at 0 and a negative count is treated as 0, so both give the floor.
int CrowdSizeFor(int level) {
    int draws = 0;
    try {
        draws = game::MyData::GetSceneDataByID(level).count;
    } catch (const std::exception&) {
        // no row: the table's room
    }
    return std::max(game::TableBounds::kMaxGroundAnimals, 2 * std::max(0, draws));
}

namespace {

// The level's spawn distance from the level table (generated rows included), when it loads.
std::optional<float> TableDir(int level) {
    // The table is initialised first because the summary can run before anything else has read it.
    // A failure becomes a warning and an empty result, for which the caller puts in its own
    // default.
    try {
        game::MyData::InitMyData();
        return game::MyData::GetSceneDataByID(level).dir;
    } catch (const std::exception& e) {
        Log::Warning(std::string("level world summary: no level row: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

void RegisterLevelScenes() {
    for (int i = 1; i <= 6; ++i) {
        const std::string name = std::to_string(i);
        // The name is captured by value because the stored function outlives this loop turn.
        Resources::RegisterScene(
            name,
            SceneDefinition{[name]() -> std::shared_ptr<void> { return PrepareLevel(name); }, BuildLevel});
    }
}

std::string LevelSceneName(int level) {
    // C++ keeps the sign of a remainder, hence the second step: level 0 gives -1, then 5, and so
    // scene "6". Level 7 gives 0 and scene "1".
    const int m = ((level - 1) % 6 + 6) % 6;
    return std::to_string(m + 1);
}

float ArcWalkableShare(Vector3 playerPos, float playerYaw, float dir, int count, uint32_t seed,
                       const NavMesh& mesh) {
    // Also keeps the division at the end from dividing by zero.
    if (count <= 0) return 0.f;
    RandomStream gen(seed);
    int good = 0;
    for (int i = 0; i < count; ++i) {
        // Distance is drawn before angle; swapping the two draws would change the result for a
        // given seed.
        const float r = gen.Range(dir - 8.f, dir + 8.f);
        float a = playerYaw + static_cast<float>(gen.Range(-40, 40));
        // One turn of correction is enough for a facing within 0 to 360: 350 + 30 becomes 20, and
        // 10 - 40 becomes 330.
        if (a >= 360.f) a -= 360.f;
        if (a < 0.f) a += 360.f;
        const float theta = a / 180.f * 3.1415927f;
        // Angle 0 points along +z and 90 along +x, so r = 40 at 90 degrees lies 40 to the player's
        // +x side.
        const Vector3 candidate =
            playerPos + Vector3(0, 0, 1) * r * std::cos(theta) + Vector3(1, 0, 0) * r * std::sin(theta);
        RaycastHit hit;
        // A miss still counts in the divisor, so candidates beyond the terrain's edge lower the
        // share.
        if (!Physics::Raycast(candidate + Vector3(0.f, 2000.f, 0.f), Vec3::down, hit, 10000.f)) continue;
        if (hit.collider->gameObject()->tag != "sceneobj") continue;
        Vector3 on;
        // The mesh only approximates the terrain, so a point within 0.5 of the hit is accepted.
        if (mesh.SamplePosition(hit.point, 0.5f, on)) ++good;
    }
    return static_cast<float>(good) / static_cast<float>(count);
}

nlohmann::json LevelWorldSummary(int level, float dir) {
    const std::string scene = LevelSceneName(level);
    nlohmann::json j;
    j["scene"] = scene;
    Scene* current = SceneManager::LevelScene();
    if (!current || current->name() != scene) SceneManager::LoadScene(scene);
    auto* desc = game::LevelSceneDescription::Current();
    const auto& mesh = NavSystem::navMesh();
    // Without a description, mesh or player position the summary reports zeros, so its keys are
    // the same either way.
    if (!desc || !mesh || !desc->transforms) {
        j["navPolygons"] = 0;
        j["arcWalkable"] = 0.0;
        return j;
    }
    // The caller's distance comes first, then the table's, then 40.
    if (dir <= 0.f) dir = TableDir(level).value_or(40.f);
    Transform& start = desc->transforms->transform();
    // The fixed count and seed make runs comparable: the same scene and distance draw the same
    // candidates.
    const float share = ArcWalkableShare(start.position(), start.eulerAngles().y, dir, 1000, 1u, *mesh);
    j["navPolygons"] = mesh->polygonCount();
    // Rounding in double removes the tail a float leaves when widened, so 0.837 prints as 0.837.
    j["arcWalkable"] = std::round(share * 1000.0) / 1000.0;
    return j;
}

}  // namespace content
