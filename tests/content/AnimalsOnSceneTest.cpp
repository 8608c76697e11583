// Animals on real level scenes and their navigation meshes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "animals/GroundAniBase.h"
#include "battle/WaveManager.h"
#include "content/AnimalTemplate.h"
#include "content/AnimalsSummary.h"
#include "content/LevelDresser.h"
#include "content/LevelScenes.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "platform/io/Paths.h"
#include "platform/math/Random.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

using namespace platform;
using game::AnimalState;
using game::GroundAniBase;

namespace {

class AnimalsOnScene : public ::testing::Test {
protected:
    // Runs once for the whole fixture, while SetUp resets the engine before each test, so the
    // tests rely on the registered scenes and templates outlasting that reset.
    static void SetUpTestSuite() {
        Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        content::RegisterLevelScenes();
        content::RegisterAnimalTemplates();
    }
    void SetUp() override {
        Engine::Instance().Reset();
        // A fixed seed makes the random choices repeat from run to run.
        Random::Seed(11);
        game::MyData::InitMyData();
        // The hook is static but captures this fixture object, so TearDown must clear it before
        // the object goes away.
        game::GroundAniBase::managerMessage = [this](const std::string& m, Transform*, float) {
            messages.push_back(m);
        };
    }
    void TearDown() override {
        game::GroundAniBase::managerMessage = nullptr;
        Engine::Instance().Reset();
        NavSystem::Clear();
    }
    // Sets the level and battle state before loading, so that objects waking with the scene
    // already see them. Returns null if the scene does not load, which callers assert on. Each
    // call adds another failure listener, so the test that counts exits loads one level only.
    game::WaveManager* Load(int level) {
        auto& gm = game::GameManager::Instance();
        gm.nowLevel = level;
        gm.gameState = game::GameState::Battle;
        if (!SceneManager::LoadScene(content::LevelSceneName(level))) return nullptr;
        game::WaveManager* wm = game::WaveManager::instance();
        // With no aim camera the defeat sequence runs its listeners at once: one per GameExit.
        gm.GameFailure.emplace_back(std::function<void()>([this] { ++exits; }), static_cast<const void*>(this));
        return wm;
    }
    // Looks at direct children of the wave manager and skips those without a GroundAniBase.
    static std::vector<GroundAniBase*> Animals(game::WaveManager& wm) {
        std::vector<GroundAniBase*> out;
        for (int i = 0; i < wm.transform().childCount(); ++i)
            if (auto* g = wm.transform().GetChild(i)->gameObject()->GetComponent<GroundAniBase>())
                out.push_back(g);
        return out;
    }
    std::vector<std::string> messages;
    int exits = 0;
};

// How far a point lies outside the band [minLength, maxLength] around the player, and outside the
// view sector (degrees either side of the player's yaw), in units.
struct Outside {
    float band = 0.f, sector = 0.f;
};
// Works on the ground plane and ignores height. With a band of 20 to 50, a distance of 56 gives 6
// and a distance of 15 gives 5, while inside the band both differences are negative and the result
// is 0.
Outside OutsideBy(const GroundAniBase& a, Vector3 p) {
    const Vector3 d = p - a.PlayerPos;
    const float r = std::hypot(d.x, d.z);
    Outside o;
    o.band = std::max({0.f, a.minLength - r, r - a.maxLength});
    const float off = std::fabs(Mathf::DeltaAngle(a.PlayerYRotation, std::atan2(d.x, d.z) * Mathf::Rad2Deg));
    // Turns the excess angle into the distance to the sector's edge: 60 units away and 10 degrees
    // past the edge gives 60 * sin(10), about 10.4. The angle is capped at 90 because the sine
    // falls again beyond that, and an animal straight behind the player would seem closer to the
    // sector.
    if (off > a.angleMovein) o.sector = r * std::sin(std::min(90.f, off - a.angleMovein) * Mathf::Deg2Rad);
    return o;
}

}  // namespace

TEST_F(AnimalsOnScene, WanderersKeepToTheirBandAndTheViewSectorForFiveMinutes) {
    for (int level : {7, 10, 30, 60}) {
        game::WaveManager* wm = Load(level);
        ASSERT_TRUE(wm) << level;
        auto animals = Animals(*wm);
        ASSERT_FALSE(animals.empty()) << level;
        // Handles are kept for the long run so that an animal destroyed on the way shows up in the
        // assertion on get() below.
        std::vector<Ref<GroundAniBase>> refs(animals.begin(), animals.end());
        float worstBand = 0.f, worstSector = 0.f;
        int wanderingFrames = 0;
        std::vector<Vector3> start;
        for (auto* a : animals) start.push_back(a->transform().position());
        // 18000 frames, or 300 simulated seconds, for each level.
        for (int frame = 0; frame < 60 * 300; ++frame) {
            Engine::Instance().Frame(1.f / 60.f);
            if (frame < 60) continue;  // animals start wandering after half a second
            for (auto& r : refs) {
                GroundAniBase* a = r.get();
                ASSERT_TRUE(a);
                // The limits belong to the wander rule, so frames spent in other states are not
                // measured.
                if (a->state() != AnimalState::wander) continue;
                ++wanderingFrames;
                const Outside o = OutsideBy(*a, a->transform().position());
                worstBand = std::max(worstBand, o.band);
                worstSector = std::max(worstSector, o.sector);
            }
        }
        // The sector holds to one wander step (maxMoveLength, 15 units). The band does not: an
        // animal at the middle of its band takes no turn and walks a whole step straight out, and
        // from then on turns by at most angleRange (30 degrees) a step, so the wander rule itself
        // lets it overshoot by up to 2.4 steps for these bands (tests/animals/WanderBandTest.cpp).
        EXPECT_LE(worstSector, 15.f) << "level " << level;
        EXPECT_LE(worstBand, 2.5f * 15.f) << "level " << level;
        // Summed over all the animals. It guards against the two limits above passing because
        // hardly anything wandered.
        EXPECT_GT(wanderingFrames, 60 * 200) << "level " << level;
        int moved = 0;
        for (size_t i = 0; i < refs.size(); ++i)
            moved += Distance(refs[i]->transform().position(), start[i]) > 1.f;
        EXPECT_GT(moved, 0) << "level " << level;
        // Undisturbed animals must not report a charge or an attack. The list is not emptied
        // between levels, so this covers the earlier ones too.
        EXPECT_TRUE(messages.empty());
        const nlohmann::json s = content::AnimalsSummary();
        EXPECT_EQ(s["animals"].size(), animals.size());
        EXPECT_EQ(s["birds"].size(), wm->birds().size());
        EXPECT_EQ(wm->birds().size(), static_cast<size_t>(game::WaveManager::BirdCountForLevel(level)));
        for (const auto& e : s["animals"]) {
            EXPECT_TRUE(e.contains("id") && e.contains("isSmall"));
            EXPECT_EQ(e["position"].size(), 3u);
            EXPECT_TRUE(e["state"].is_string());
        }
        EXPECT_EQ(s["passlevelNeedScore"], wm->passlevelNeedScore);
        EXPECT_GT(wm->passlevelNeedScore, 0);
    }
}

TEST_F(AnimalsOnScene, ChargingAnimalReachesThePlayerAndEndsTheBattle) {
    game::WaveManager* wm = Load(10);
    ASSERT_TRUE(wm);
    // One second for the animals to settle into their normal behaviour before one is forced to
    // charge.
    for (int i = 0; i < 60; ++i) Engine::Instance().Frame(1.f / 60.f);
    auto animals = Animals(*wm);
    ASSERT_FALSE(animals.empty());
    GroundAniBase* a = animals.front();
    ASSERT_TRUE(a->ChangeState(AnimalState::runtoattack));
    int frames = 0;
    // Stops at the first exit, or after 60 simulated seconds. The counter is declared outside so
    // the failure message can tell how long it ran.
    for (; frames < 60 * 60 && exits == 0; ++frames) Engine::Instance().Frame(1.f / 60.f);
    EXPECT_EQ(exits, 1) << "after " << frames / 60 << " s";
    EXPECT_EQ(a->state(), AnimalState::attacking);
    EXPECT_LE(Distance(a->transform().position(), a->PlayerPos), 7.f);
    // Makes the three reads below valid. Later messages are allowed, but the charge, its end and
    // the attack must come first and in this order.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], "runtoattack");
    EXPECT_EQ(messages[1], "cancelruntoattack");
    EXPECT_EQ(messages[2], "attack");
    EXPECT_EQ(game::GameManager::Instance().gameState, game::GameState::Die);
}

TEST_F(AnimalsOnScene, DressedLevelHandsItsLightsAndWeatherToTheWaveManager) {
    GameObject::CreateIn(SceneManager::PersistentScene(), "Level Dresser")
        ->AddComponent<content::LevelDresser>();
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Random::Seed(seed);
        game::WaveManager* wm = Load(13);  // scene 1
        ASSERT_TRUE(wm);
        Engine::Instance().Frame(1.f / 60.f);  // dressed in LateUpdate
        EXPECT_FALSE(wm->lights.empty());
        EXPECT_TRUE(wm->mainLight);
        // The meadow has rain and no snow: a roll of snow rains there.
        ASSERT_TRUE(wm->rain);
        EXPECT_FALSE(wm->snow);
        EXPECT_EQ(wm->rain->isPlaying(), wm->weather != 0) << seed;
    }
}
