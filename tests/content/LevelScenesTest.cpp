/*
 * Loads the six level scenes by number and checks the world each one builds: tags, ray hits,
 * walkable ground, crowd size, weather and grass. A load publishes its result through globals, so
 * the tests read LevelSceneDescription::Current(), NavSystem and the physics world after it, and
 * must fetch them again after the next load. The fixture resets the engine around every test,
 * while the scene registrations are made once and outlive those resets. Dressing is a separate
 * stage after loading, run either by one direct call or a step at a time by engine frames. The
 * parser tests need no scene and work on edited copies of scene 1's JSON text.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/LevelSceneDescription.h"
#include "content/LevelDresser.h"
#include "content/LevelSceneData.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "data/TableBounds.h"
#include "platform/log/GameError.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"

using namespace platform;
using content::LevelSceneData;
using game::LevelSceneDescription;
using game::MyData;
using game::MySceneData;
using game::TableBounds;

namespace {

// Every spawn distance levels 1-120 use (the table's rows and the generated ones), and the
// generated levels' 10 ... 80 in steps of 5 in case the table changes.
std::vector<float> DirValues() {
    // The set drops duplicates and keeps the values sorted, so the returned vector runs from
    // shortest to longest and its back() is the largest distance in use.
    std::set<float> dirs;
    for (int d = 10; d <= 80; d += 5) dirs.insert(static_cast<float>(d));
    // The table has to be filled before GetSceneDataByID is asked for a row.
    game::MyData::InitMyData();
    for (int level = 1; level <= 120; ++level) dirs.insert(game::MyData::GetSceneDataByID(level).dir);
    return {dirs.begin(), dirs.end()};
}

class LevelScenesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content::RegisterLevelScenes(); }
    void SetUp() override { Engine::Instance().Reset(); }
    // The navigation mesh and crowd are held by NavSystem rather than by a scene object, so they
    // are cleared separately once the engine has been reset.
    void TearDown() override {
        Engine::Instance().Reset();
        NavSystem::Clear();
    }
};

// sw and sh are half sizes measured from the ground's centre, and the edges count as inside: with
// a centre x of 10 and sw of 5, x may run from 5 to 15. Height is ignored.
bool InRect(const LevelSceneDescription& d, Vector3 p) {
    const Vector3 c = d.ground->transform().position();
    return p.x >= c.x - d.sw && p.x <= c.x + d.sw && p.z >= c.z - d.sh && p.z <= c.z + d.sh;
}

}  // namespace

TEST_F(LevelScenesTest, EverySceneBuildsItsWorld) {
    // Collects one biome name per scene. Since a set merges equal names, a final size of 6 proves
    // that no two scenes share a biome.
    std::set<std::string> biomes;
    for (int s = 1; s <= 6; ++s) {
        const std::string name = std::to_string(s);
        ASSERT_TRUE(SceneManager::LoadScene(name)) << name;
        auto* d = LevelSceneDescription::Current();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->sceneName, name);
        biomes.insert(d->biome);
        ASSERT_TRUE(d->transforms && d->playerPoint && d->ground && d->mainLight && d->rain && d->snow);
        EXPECT_EQ(d->lights.size(), d->lightData.size());
        EXPECT_EQ(GameObject::Find("SceneCamera"), d->sceneCamera.get());
        EXPECT_EQ(GameObject::FindWithTag("sceneobj"), d->terrain.get());
        // The tag search and the description's list must agree: an object missing its tag, or a
        // tagged one left off the list, makes the counts differ.
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("rock").size(), d->rocks.size());
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("Tree").size(), d->trees.size());
        EXPECT_GT(d->rocks.size(), 20u);
        EXPECT_GT(d->trees.size(), 20u);

        // The player's stand stands on walkable ground inside the rectangle.
        const Vector3 p = d->transforms->transform().position() - Vector3(0, content::kPlayerStandHeight, 0);
        Vector3 on;
        EXPECT_TRUE(NavSystem::navMesh()->SamplePosition(p, 0.5f, on)) << name;
        EXPECT_TRUE(InRect(*d, p));
        RaycastHit hit;
        // The ray starts 2000 units up so that it meets whatever is topmost. Hitting "sceneobj"
        // therefore also shows that no rock or tree covers the stand.
        ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 2000, 0), Vec3::down, hit, 10000));
        EXPECT_EQ(hit.collider->gameObject()->tag, "sceneobj");
        EXPECT_NEAR(hit.point.y, p.y, 0.05f);

        // Rocks and trunks are hit from above with their tags.
        const auto& rock = d->rocks.front();
        ASSERT_TRUE(Physics::Raycast(rock.position + Vector3(0, 2000, 0), Vec3::down, hit, 10000));
        EXPECT_EQ(hit.collider->gameObject()->tag, "rock");
        const auto& tree = d->trees.front();
        ASSERT_TRUE(Physics::Raycast(tree.position + Vector3(0, 2000, 0), Vec3::down, hit, 10000));
        EXPECT_EQ(hit.collider->gameObject()->tag, "Tree");

        // The whole arc out to 96 units lies inside the ground rectangle, and so does the terrain
        // under every edge of it.
        const float yaw = d->transforms->transform().eulerAngles().y;
        for (int b = -40; b <= 40; b += 5) {
            // Yaw 0 looks along +z and grows towards +x, hence sine for x and cosine for z. At yaw
            // 90 the direction is (1, 0, 0), and the point tested lies 96 units to the player's
            // right in world x.
            const float a = (yaw + b) * Mathf::Deg2Rad;
            EXPECT_TRUE(InRect(*d, p + Vector3(std::sin(a), 0, std::cos(a)) * 96.f)) << name << " " << b;
        }
        const Vector3 c = d->ground->transform().position();
        for (Vector3 corner : {Vector3(c.x - d->sw, 0, c.z - d->sh), Vector3(c.x + d->sw, 0, c.z + d->sh)}) {
            float y;
            EXPECT_TRUE(d->heightfield->HeightAt(corner.x, corner.z, y)) << name;
        }
    }
    EXPECT_EQ(biomes.size(), 6u);
}

TEST_F(LevelScenesTest, SpawnArcIsWalkableForEveryDistanceLevelsUse) {
    const auto dirs = DirValues();
    ASSERT_GE(dirs.size(), 30u);
    EXPECT_EQ(dirs.back(), 80.f);
    for (int s = 1; s <= 6; ++s) {
        ASSERT_TRUE(SceneManager::LoadScene(std::to_string(s)));
        auto* d = LevelSceneDescription::Current();
        Transform& start = d->transforms->transform();
        for (float dir : dirs) {
            // The seed depends only on scene and distance, so a failure repeats exactly: scene 2
            // at distance 35 gives 2035. A fractional distance is cut to a whole number in the
            // seed but not in the distance itself.
            const float share =
                content::ArcWalkableShare(start.position(), start.eulerAngles().y, dir, 1000,
                                          static_cast<uint32_t>(s * 1000 + dir), *NavSystem::navMesh());
            EXPECT_GE(share, 0.95f) << "scene " << s << " dir " << dir;
        }
    }
}

TEST_F(LevelScenesTest, FleeingAnimalsEndOnGroundTheyCanReach) {
    for (int s = 1; s <= 6; ++s) {
        ASSERT_TRUE(SceneManager::LoadScene(std::to_string(s)));
        auto* d = LevelSceneDescription::Current();
        const auto& mesh = NavSystem::navMesh();
        const Vector3 p = d->transforms->transform().position();
        const float yaw = d->transforms->transform().eulerAngles().y;
        const Vector3 c = d->ground->transform().position();
        int good = 0, total = 0;
        // Twenty bearings (-40 to 36) times seven distances (10, 23, ... 88) give at most 140
        // starting points a scene. The check on total below makes sure that enough of them were
        // usable for the ratio to mean something.
        for (int b = -40; b < 40; b += 4) {
            for (float r = 10; r <= 88; r += 13) {
                const float a = (yaw + b) * Mathf::Deg2Rad;
                const Vector3 u(std::sin(a), 0, std::cos(a));
                const Vector3 from = p + u * r;
                Vector3 on;
                // A start with no walkable ground close by, such as one inside a rock, says
                // nothing about fleeing and is left out of both counts.
                if (!mesh->SamplePosition(from, 2.f, on)) continue;
                // Step away from the player 2 units at a time until leaving the rectangle.
                Vector3 v = on;
                // Finds the last step still inside the rectangle. With the edge 5 units away,
                // steps at 2 and 4 are kept and 6 stops the loop, so v is 4 units out. If the
                // first step already leaves, v stays at the start. The loop ends because u has
                // length 1 and the rectangle is finite.
                for (int n = 1;; ++n) {
                    const Vector3 next = on + u * 2.f * static_cast<float>(n);
                    if (next.x < c.x - d->sw || next.x > c.x + d->sw || next.z < c.z - d->sh ||
                        next.z > c.z + d->sh)
                        break;
                    v = next;
                }
                ++total;
                std::vector<Vector3> corners;
                bool complete = false;
                // A returned path may stop short of its goal, so only one flagged complete counts
                // as reaching v.
                if (mesh->FindPath(on, v, corners, complete) && complete) ++good;
            }
        }
        ASSERT_GT(total, 50);
        EXPECT_GE(static_cast<float>(good) / total, 0.9f) << "scene " << s;
    }
}

TEST_F(LevelScenesTest, AsyncLoadHoldsAtNinetyAndReplacesTheLevel) {
    // Lives in the persistent scene, which a level change must leave alone; the same pointer is
    // looked up again after the switch.
    GameObject* keeper = GameObject::CreateIn(SceneManager::PersistentScene(), "Keeper");
    ASSERT_TRUE(SceneManager::LoadScene("1"));
    auto op = SceneManager::LoadSceneAsync("4");
    // Set before the first frame runs, so the load cannot activate scene 4 before the hold has
    // been observed.
    op->allowSceneActivation = false;
    // The wait is bounded by real time rather than by a number of frames, so a stuck load ends in
    // the assertion below instead of hanging the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (op->progress() < 0.9f && std::chrono::steady_clock::now() < until)
        Engine::Instance().Frame(1.f / 60.f);
    ASSERT_GE(op->progress(), 0.9f);
    // Further frames show that the load stays on hold by itself, not merely that it was caught
    // just before finishing.
    for (int i = 0; i < 5; ++i) Engine::Instance().Frame(1.f / 60.f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(LevelSceneDescription::Current()->sceneName, "1");  // still the old level
    op->allowSceneActivation = true;
    Engine::Instance().Frame(1.f / 60.f);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    auto* d = LevelSceneDescription::Current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sceneName, "4");
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    // The old level's colliders left with it.
    EXPECT_EQ(PhysicsWorld::Main().bodyCount(), 1 + d->rocks.size() + d->trees.size());
}

TEST_F(LevelScenesTest, SummaryForALevelNumber) {
    const nlohmann::json j = content::LevelWorldSummary(9, 22.f);  // level 9 plays scene 3
    EXPECT_EQ(j["scene"], "3");
    EXPECT_GT(j["navPolygons"].get<int>(), 100);
    EXPECT_GE(j["arcWalkable"].get<double>(), 0.95);
    // Without a distance the level's own row is read (level 100 is generated: 80).
    const nlohmann::json g = content::LevelWorldSummary(100);
    EXPECT_EQ(g["scene"], "4");
    EXPECT_GE(g["arcWalkable"].get<double>(), 0.95);
    // Levels cycle through the six scenes as (level - 1) mod 6 + 1: level 7 gives 1, level 100
    // gives 4 and level 120 gives 6. Level 0 must wrap back to 6, which a plain C++ remainder of
    // -1 would not do.
    EXPECT_EQ(content::LevelSceneName(1), "1");
    EXPECT_EQ(content::LevelSceneName(6), "6");
    EXPECT_EQ(content::LevelSceneName(7), "1");
    EXPECT_EQ(content::LevelSceneName(120), "6");
    EXPECT_EQ(content::LevelSceneName(0), "6");
}

TEST(LevelSceneDataTest, BadFilesAreRefusedNamingTheField) {
    const auto text = Resources::LoadText("scenes/1.json");
    ASSERT_TRUE(text);
    // pointer says which JSON value to overwrite, value is the bad replacement, and field is how
    // the error message must spell that place: /rocks/0/size is reported as rocks[0].size.
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* field;
    };
    // The cases mix wrong types ("many" for a number), values out of range (a negative sw, a zero
    // in a rock's size) and arrays that are too short (a position with one number).
    const Case cases[] = {
        {"/terrain/resolution", 1, "terrain.resolution"},
        {"/terrain/resolution", "many", "terrain.resolution"},
        {"/terrain/size", nlohmann::json::array({5, 5}), "terrain.size"},
        {"/terrain/colors/low", "green", "terrain.colors.low"},
        {"/player/position", nlohmann::json::array({1}), "player.position"},
        {"/ground/sw", -3, "ground.sw"},
        {"/mainLight", "Sun", "mainLight"},
        {"/rocks/0/size", nlohmann::json::array({1, 0, 1}), "rocks[0].size"},
        {"/trees/3/kind", 7, "trees[3].kind"},
        {"/fog", nullptr, "fog: expected an object, found null"},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each case so that only one field is bad at a time; otherwise an
        // earlier error would be reported in place of the one under test.
        nlohmann::json j = nlohmann::json::parse(*text);
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            LevelSceneData::Parse(j.dump(), "scenes/1.json");
            // Reached only if Parse accepted the bad value. An exception of another type than
            // GameError is not caught here and fails the test as well.
            ADD_FAILURE() << c.pointer;
        } catch (const GameError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("scenes/1.json: ") + c.field), std::string::npos)
                << e.what();
        }
    }
    nlohmann::json j = nlohmann::json::parse(*text);
    // A missing key, text that is not JSON and valid JSON with an array at its root must all
    // surface as GameError, so a caller has one type to catch.
    j.erase("sky");
    EXPECT_THROW(LevelSceneData::Parse(j.dump(), "x"), GameError);
    EXPECT_THROW(LevelSceneData::Parse("{not json", "x"), GameError);
    EXPECT_THROW(LevelSceneData::Parse("[1,2]", "x"), GameError);
}

TEST_F(LevelScenesTest, MissingOrBrokenSceneFailsWithoutTakingTheGameDown) {
    // Registers a scene whose preparation cannot succeed. The failure has to come back as false
    // from LoadScene, with no level scene left behind.
    Resources::RegisterScene(
        "7", SceneDefinition{[]() -> std::shared_ptr<void> { return content::PrepareLevel("7"); }, nullptr});
    EXPECT_FALSE(SceneManager::LoadScene("7"));
    EXPECT_EQ(SceneManager::LevelScene(), nullptr);
}

TEST_F(LevelScenesTest, WhatFallsFollowsTheClimate) {
    // scene: rain emitter, snow emitter
    const std::vector<std::tuple<std::string, bool, bool>> cases = {{"1", true, false},  {"2", true, false},
                                                                    {"3", false, false}, {"4", false, true},
                                                                    {"5", true, false},  {"6", true, false}};
    // Made before the first load and used after all six, so this object has to survive level
    // changes.
    auto* dresser = GameObject::Create("Dresser")->AddComponent<content::LevelDresser>();
    for (const auto& [name, rain, snow] : cases) {
        ASSERT_TRUE(SceneManager::LoadScene(name)) << name;
        auto* d = LevelSceneDescription::Current();
        ASSERT_NE(d, nullptr);
        // Called directly, with no engine frame in between, so the emitters must exist as soon as
        // it returns.
        dresser->Dress(*d);
        EXPECT_EQ(d->rain->GetComponentInChildren<ParticleEmitter>(true) != nullptr, rain) << d->biome;
        EXPECT_EQ(d->snow->GetComponentInChildren<ParticleEmitter>(true) != nullptr, snow) << d->biome;
    }
}

// The crowd holds what the level's row can place: every level within the table's bounds keeps
// the table's room; a row asking for more gets a crowd that holds them all, with room to walk.
TEST_F(LevelScenesTest, TheCrowdIsSizedFromTheLevelsRow) {
    MyData::InitMyData();
    for (int level : {1, 10, 37, 120})
        EXPECT_EQ(content::CrowdSizeFor(level), TableBounds::kMaxGroundAnimals);
    // A reference into the shared table, so the changed count is what CrowdSizeFor and the scene
    // load read. The old value is kept to be put back at the end.
    MySceneData& row = MyData::GetSceneDataByID(10);
    const int saved = row.count;
    row.count = 500;
    // The crowd is larger than the row asks for: a count of 500 gives 1000 places here.
    EXPECT_EQ(content::CrowdSizeFor(10), 1000);
    // Must be set before loading. Level 10 plays scene 4, and that name alone does not tell which
    // level's row should size the crowd.
    game::GameManager::Instance().nowLevel = 10;
    ASSERT_TRUE(SceneManager::LoadScene(content::LevelSceneName(10)));
    ASSERT_TRUE(NavSystem::crowd());
    EXPECT_EQ(NavSystem::crowd()->maxAgents(), 1000);
    // A thousand agents on the walkable ground near the stand all join it.
    auto* d = LevelSceneDescription::Current();
    ASSERT_TRUE(d && d->transforms);
    const Vector3 stand = d->transforms->transform().position();
    int joined = 0;
    for (int i = 0; i < 1000; ++i) {
        // Spreads the agents over seven rings, 20 to 32 units from the stand in steps of 2. The
        // angle grows by about 0.04 radians an agent, so a thousand of them go round about 6.3
        // times.
        const float a = 0.0063f * i * 6.2832f, r = 20.f + (i % 7) * 2.f;
        joined += NavSystem::crowd()->AddAgent(stand + Vector3(std::cos(a) * r, 0, std::sin(a) * r), {}) >= 0;
    }
    // Every call must end as either a join or a counted refusal; a sum below 1000 would mean an
    // agent was dropped silently.
    EXPECT_EQ(NavSystem::crowd()->refusals() + joined, 1000);
    EXPECT_GT(joined, 900) << "most of the ring round the stand is walkable";
    row.count = saved;
}

// A level is dressed a step a frame, its look first: not dressed until the last step, and a
// level that replaces one half dressed gets a whole look of its own.
TEST_F(LevelScenesTest, ALevelIsDressedAStepAFrameLookFirst) {
    auto* dresser = GameObject::Create("Level Dresser")->AddComponent<content::LevelDresser>();
    ASSERT_TRUE(SceneManager::LoadScene("1"));
    // One frame runs one dressing step, enough for the look but not yet for the grass.
    Engine::Instance().Frame(1.f / 60.f);
    auto* d = LevelSceneDescription::Current();
    ASSERT_TRUE(d && d->terrain);
    EXPECT_TRUE(d->terrain->GetComponent<MeshRenderer>()) << "the ground's look comes first";
    EXPECT_TRUE(GameObject::Find("Look"));
    EXPECT_FALSE(GameObject::Find("GrassTufts"));
    EXPECT_FALSE(dresser->Dressed());
    // Replaced half way: the new level's steps start again from its look.
    ASSERT_TRUE(SceneManager::LoadScene("2"));
    // Scene 1 already used one step. Had that progress carried over, Dressed() would turn true one
    // frame early, on the last pass of this loop.
    for (int f = 1; f < content::LevelDresser::kSteps; ++f) {
        Engine::Instance().Frame(1.f / 60.f);
        EXPECT_FALSE(dresser->Dressed()) << "frame " << f;
    }
    Engine::Instance().Frame(1.f / 60.f);
    EXPECT_TRUE(dresser->Dressed());
    // Fetched again because the earlier description belonged to scene 1, which has been replaced.
    d = LevelSceneDescription::Current();
    ASSERT_TRUE(d && d->terrain);
    EXPECT_TRUE(d->terrain->GetComponent<MeshRenderer>());
    EXPECT_TRUE(GameObject::Find("TreeModels"));
    EXPECT_TRUE(GameObject::Find("RockModels"));
    EXPECT_TRUE(GameObject::Find("GrassTufts"));
}

// Grass grows only beyond the scope's near range: a tuft close by would fill the zoomed picture.
TEST_F(LevelScenesTest, NoGrassTuftStandsInTheScopesNearRange) {
    int grassy = 0;
    for (int s = 1; s <= 6; ++s) {
        ASSERT_TRUE(SceneManager::LoadScene(std::to_string(s)));
        auto* dresser = GameObject::Create("Level Dresser")->AddComponent<content::LevelDresser>();
        for (int f = 0; f < content::LevelDresser::kSteps; ++f) Engine::Instance().Frame(1.f / 60.f);
        ASSERT_TRUE(dresser->Dressed()) << "scene " << s;
        auto* d = LevelSceneDescription::Current();
        ASSERT_TRUE(d && d->transforms);
        const Vector3 stand = d->transforms->transform().position();
        GameObject* tufts = GameObject::Find("GrassTufts");
        // A biome without grass has no such object, which is allowed. The count of grassy scenes
        // checked at the end keeps the test from passing with no tufts at all.
        if (!tufts) continue;
        ++grassy;
        ASSERT_GT(tufts->transform().childCount(), 100) << "scene " << s;
        for (int i = 0; i < tufts->transform().childCount(); ++i) {
            const Vector3 p = tufts->transform().GetChild(i)->position();
            // Distance is measured on the ground plane, so a slope cannot make a near tuft look
            // far. Offsets of 12 and 12 give about 17 and pass; 10 and 12 give about 15.6 and
            // fail.
            EXPECT_GE(std::hypot(p.x - stand.x, p.z - stand.z), 16.f) << "scene " << s << " tuft " << i;
        }
    }
    EXPECT_GE(grassy, 3) << "the meadow, the forest and the savanna have grass";
}
