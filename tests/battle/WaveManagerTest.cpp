/*
 * Drives the wave manager's level spawn, its queries for living animals, its attack handlers and
 * the start point that sets a level going. Most spawn tests swap in small animal and level tables,
 * spawn through M_Start, and then read the outcome from the wave object's children, the pass score
 * and the captured log. The tables, templates and game singletons are shared between tests, so the
 * fixture registers the templates before each test and resets the tables after it. Tests that need
 * a repeatable spawn must seed Random before calling it.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "animals/BirdBase.h"
#include "battle/IMenuScreens.h"
#include "battle/PlayerPointReset.h"
#include "core/GameManager.h"
#include "core/UIBase.h"
#include "core/UIManager.h"
#include "platform/sdk/Attribution.h"
#include "services/LogServerManager.h"
#include "support/AnimalWorld.h"
#include "support/TempDir.h"

using namespace platform;
using game::AnimalState;
using game::MyData;
using game::WaveManager;

namespace {

class WaveTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        // Registered anew for each test because the bird test replaces some templates with empty
        // ones, which would otherwise stay in place for the tests after it.
        content::RegisterAnimalTemplates();
    }
    void TearDown() override {
        MyData::Reset();  // the next test loads the real tables again
        AnimalWorld::TearDown();
    }
    // Replaces the tables with these rows and one level.
    static void Tables(std::vector<game::MyEnemyData> rows, int count, int atkMax, float scorepercent,
                       float dir = 20.f) {
        MyData::myenemydatas = std::move(rows);
        game::MySceneData s;
        s.id = 1;
        s.count = count;
        s.atkMax = atkMax;
        s.dir = dir;
        s.scorepercent = scorepercent;
        // This becomes the only level row, with id 1, so nowLevel has to be 1 for a spawn to find
        // it. Any other level then counts as having no row.
        MyData::myscenedatas.assign(1, s);
        game::GameManager::Instance().nowLevel = 1;
    }
    static game::MyEnemyData Row(int id, const char* name, int money, bool bird = false, bool big = false,
                                 int atk = 10) {
        // The default atk of 10 just meets the atkMax of 10 that most tests pass, so such a row is
        // admitted; a test that wants it refused passes a higher one. The name also picks the
        // template, so it must be a registered animal unless the failure is what is being tested.
        game::MyEnemyData r;
        r.id = id;
        r.name = name;
        r.money = money;
        r.bird = bird;
        r.big = big;
        r.atk = atk;
        r.maxHp = 10;
        r.fleeRatio = 60;
        r.attackRatio = 30;
        r.englishName = name;
        return r;
    }
    // Looks only at direct children of the wave and skips those without a GroundAniBase. The
    // pointers are good only until the animals are destroyed, so callers fetch the list again
    // after each spawn.
    std::vector<game::GroundAniBase*> Animals() const {
        std::vector<game::GroundAniBase*> out;
        for (int i = 0; i < wave->transform().childCount(); ++i)
            if (auto* g = wave->transform().GetChild(i)->gameObject()->GetComponent<game::GroundAniBase>())
                out.push_back(g);
        return out;
    }
    // The player's yaw sets the middle of the spawn arc. Animals from an earlier spawn are not
    // cleared here, so tests that spawn repeatedly and inspect the animals destroy the old ones
    // first.
    void Spawn(float yaw = 0.f) {
        player->transform().SetRotation(Euler(0.f, yaw, 0.f));
        wave->M_Start(&player->transform());
    }
};

}  // namespace

TEST(WaveArc, AngleWrapsIntoOneTurn) {
    struct Case {
        float yaw;
        int b;
        float angle;
    } cases[] = {{350, 30, 20}, {10, -40, 330}, {330, 30, 0}, {0, -1, 359}, {40, -40, 0}, {200, 39, 239}};
    // The sum of yaw and offset wraps at both ends: 350 + 30 = 380 becomes 20, 10 - 40 = -30
    // becomes 330, and 330 + 30 = 360 becomes 0, not 360.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(WaveManager::ArcAngle(c.yaw, c.b), c.angle) << c.yaw << " " << c.b;
        // The candidate lies along that bearing (degrees from +z towards +x).
        const Vector3 p = WaveManager::ArcCandidate({1, 0, 2}, c.yaw, 10.f, c.b);
        // Sine goes with x and cosine with z because the bearing starts at +z. For yaw 350 and
        // offset 30 the angle is 20, so the point is about (1 + 3.42, 2 + 9.40).
        EXPECT_NEAR(p.x, 1 + 10 * std::sin(c.angle * Mathf::Deg2Rad), 1e-4f);
        EXPECT_NEAR(p.z, 2 + 10 * std::cos(c.angle * Mathf::Deg2Rad), 1e-4f);
    }
}

TEST_F(WaveTest, AnimalsAppearInTheArcInFrontOfThePlayer) {
    // Yaws of 350 and 15 make the arc straddle north: 350 spans from 310 over 0 to 30.
    for (float yaw : {0.f, 350.f, 15.f}) {
        game::GameManager::Instance().nowLevel = 10;  // 6 draws
        const float dir = game::MyData::GetSceneDataByID(10).dir;
        Spawn(yaw);
        const auto animals = Animals();
        ASSERT_FALSE(animals.empty());
        for (auto* a : animals) {
            const Vector3 p = a->transform().position();
            // Measures from the world origin, so this holds only while the player stands there.
            // Spawn distance may vary by 8 around the level's dir, while the range given to each
            // animal below is narrower, 5 either way.
            const float r = std::hypot(p.x, p.z);
            EXPECT_GE(r, dir - 8.f - 1e-3f);
            EXPECT_LE(r, dir + 8.f + 1e-3f);
            // The signed shortest difference is needed across north: for yaw 350 and a bearing of
            // 10 it gives 20, where plain subtraction would give -340. The upper bound is strict
            // because the offset stays below 40.
            const float off = Mathf::DeltaAngle(yaw, std::atan2(p.x, p.z) * Mathf::Rad2Deg);
            EXPECT_GE(off, -40.f - 1e-3f) << yaw;
            EXPECT_LT(off, 40.f) << yaw;
            EXPECT_NEAR(p.y, 0.f, 1e-3f);  // dropped onto the ground
            EXPECT_EQ(a->minLength, dir - 5.f);
            EXPECT_EQ(a->maxLength, dir + 5.f);
            EXPECT_NEAR(a->PlayerYRotation, yaw, 1e-3f);
        }
        // Removes this round's animals, or the next yaw would be checked against them too.
        for (auto* a : animals) DestroyImmediate(a->gameObject());
    }
}

TEST_F(WaveTest, PassScoreIsTheSharedOfTheMainAnimalsMoney) {
    Tables({Row(0, "deer", 100), Row(1, "boar", 50)}, 2, 10, 0.7f);
    bool sawMixed = false;
    // Two draws from two rows can also give the same animal twice, so seeds are tried until one
    // deer and one boar come up together. The formula is checked for every seed on the way.
    for (uint32_t seed = 1; seed < 40 && !sawMixed; ++seed) {
        Random::Seed(seed);
        Spawn();
        std::multiset<int> money;
        for (auto* a : Animals()) money.insert(a->money());
        int total = 0;
        for (int m : money) total += m;
        EXPECT_EQ(wave->passlevelNeedScore, static_cast<int>(0.7f * static_cast<float>(total)));
        // The multiset is sorted, so the order of the draws does not matter. For this pair the
        // score is 0.7 * (100 + 50) = 105.
        if (money == std::multiset<int>{50, 100}) {
            sawMixed = true;
            EXPECT_EQ(wave->passlevelNeedScore, 105);
        }
        for (auto* a : Animals()) DestroyImmediate(a->gameObject());
    }
    EXPECT_TRUE(sawMixed);
}

// Main animals keep the row's full health and scale; companions shrink both by their bodyscale. At
// 0.75, health is 14 * 0.75 = 10.5, cut to 10, and the scale is 0.75 * 1.1 = 0.825.
TEST_F(WaveTest, CompanionsAreSmallerAndDoNotRaiseThePassScore) {
    auto boar = Row(0, "boar", 150, false, true);
    boar.maxHp = 14;
    boar.baseScale = 1.1f;
    Tables({boar}, 12, 10, 1.f);
    Spawn();
    int mains = 0, smalls = 0;
    for (auto* a : Animals()) {
        if (!a->isSmall) {
            ++mains;
            EXPECT_EQ(a->maxHP(), 14);
            EXPECT_NEAR(a->transform().localScale().x, 1.1f, 1e-5f);
            continue;
        }
        ++smalls;
        EXPECT_GE(a->bodyscale, 0.6f);
        EXPECT_LE(a->bodyscale, 1.f);
        EXPECT_LE(a->maxHP(), 14);
        EXPECT_EQ(a->maxHP(), static_cast<int>(14 * a->bodyscale));
        EXPECT_NEAR(a->transform().localScale().x, a->bodyscale * 1.1f, 1e-5f);
    }
    // The level's count covers main animals only. The number of companions is left open, but their
    // money must not enter the score, which stays 12 * 150 = 1800.
    EXPECT_EQ(mains, 12);
    EXPECT_GT(smalls, 0);
    EXPECT_EQ(wave->passlevelNeedScore, 12 * 150);
}

TEST_F(WaveTest, BirdOnlyLevelSpawnsNoGroundAnimalAndNeedsNoScore) {
    // An atkMax of 100 admits both rows, so it is the bird flag and not the attack limit that
    // keeps the ground empty.
    Tables({Row(0, "duck", 120, true), Row(1, "eagle", 240, true)}, 5, 100, 0.8f);
    Spawn();
    EXPECT_TRUE(Animals().empty());
    EXPECT_EQ(wave->passlevelNeedScore, 0);
}

TEST_F(WaveTest, ALevelWithoutARowKeepsNoPassScoreFromTheLevelBefore) {
    Tables({Row(0, "deer", 100)}, 2, 10, 1.f);
    Spawn();
    // Makes sure there is a non-zero score, 2 * 100, that the level without a row could wrongly
    // inherit.
    ASSERT_EQ(wave->passlevelNeedScore, 200);
    LogCapture cap;
    game::GameManager::Instance().nowLevel = 0;  // "id is 0": no row
    Spawn();
    EXPECT_TRUE(cap.Contains("level 0: no level row"));
    EXPECT_EQ(wave->passlevelNeedScore, 0);
}

TEST_F(WaveTest, RedrawsAreBoundedAndNameTheLevel) {
    {
        // Each block has its own capture, so a message logged by one case cannot satisfy the
        // checks of the next.
        LogCapture cap;
        Tables({Row(0, "deer", 100, false, false, 50)}, 3, 10, 1.f);  // nothing admitted
        Spawn();
        EXPECT_TRUE(Animals().empty());
        EXPECT_TRUE(cap.Contains("level 1: no animal with atk <= 10 after 1000 draws"));
    }
    {
        LogCapture cap;
        Tables({Row(0, "deer", 100)}, 3, 10, 1.f);
        GameObject::Find("Ground")->tag = "rock";  // the whole arc is rock
        Spawn();
        EXPECT_TRUE(Animals().empty());
        EXPECT_TRUE(cap.Contains("level 1: no spawn point on walkable ground after 1000 draws"));
        EXPECT_FALSE(cap.Contains("生成位置出去了或者在不能行走的地方"));  // rock is redrawn silently
    }
    {
        LogCapture cap;
        // With dir at 500 the candidates lie 492 to 508 away. They miss the ground entirely, so
        // the rock tag still set from the block above plays no part, and unlike rock this case is
        // logged.
        Tables({Row(0, "deer", 100)}, 3, 10, 1.f, 500.f);  // the arc lies beyond the ground
        Spawn();
        EXPECT_TRUE(Animals().empty());
        EXPECT_TRUE(cap.Contains("生成位置出去了或者在不能行走的地方"));
        EXPECT_TRUE(cap.Contains("level 1: no spawn point"));
    }
}

TEST_F(WaveTest, MissingTemplateStopsTheSpawnWithAnError) {
    LogCapture cap;
    // The row is admitted and drawn as usual; only loading its template fails. The logged path
    // shows how the row's name becomes a template path, with a folder in front and a suffix
    // behind.
    Tables({Row(0, "unicorn", 100)}, 3, 10, 1.f);
    Spawn();
    EXPECT_TRUE(Animals().empty());
    EXPECT_TRUE(cap.Contains("EnemyPrefab/My/GroundAnimal/unicorn_fixed"));
}

// Spawns the same seed twice, with real bird templates and with empty ones. Equal positions and
// scores show that birds take their random draws after the ground animals, so adding birds leaves
// a level's ground spawn as it was.
TEST_F(WaveTest, BirdsArePlacedAfterTheSpawnWithoutChangingIt) {
    auto groundSpawn = [&](bool withBirds) {
        Random::Seed(99);
        if (!withBirds)
            for (const auto& r : MyData::myenemydatas)
                if (r.bird)
                    Resources::RegisterTemplate(WaveManager::BirdTemplatePath(r.name), [](GameObject&) {});
        game::GameManager::Instance().nowLevel = 9;  // atkMax 30 admits the duck
        Spawn();
        std::vector<Vector3> where;
        for (auto* a : Animals()) where.push_back(a->transform().position());
        const int pass = wave->passlevelNeedScore;
        const size_t birds = wave->birds().size();
        // Counts down because DestroyImmediate takes the child out of the list at once; going
        // upwards, the next child would slide into the freed index and be skipped.
        for (int i = wave->transform().childCount() - 1; i >= 0; --i) {
            GameObject* child = wave->transform().GetChild(i)->gameObject();
            if (child->GetComponent<game::IEnemyInfo>()) DestroyImmediate(child);  // not the player
        }
        return std::make_tuple(where, pass, birds);
    };
    const auto [withPos, withPass, withBirds] = groundSpawn(true);
    EXPECT_EQ(withBirds, 2u);
    content::RegisterAnimalTemplates();
    const auto [noPos, noPass, noBirds] = groundSpawn(false);
    EXPECT_EQ(noBirds, 0u);  // the stand-in templates carry no bird
    EXPECT_EQ(withPass, noPass);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the first
    // one's size.
    ASSERT_EQ(withPos.size(), noPos.size());
    for (size_t i = 0; i < withPos.size(); ++i) EXPECT_EQ(withPos[i], noPos[i]);
    // Birds start at level 3 and there are two by level 6, which agrees with the two counted at
    // level 9 above.
    EXPECT_EQ(WaveManager::BirdCountForLevel(2), 0);
    EXPECT_EQ(WaveManager::BirdCountForLevel(3), 1);
    EXPECT_EQ(WaveManager::BirdCountForLevel(6), 2);
}

TEST_F(WaveTest, QueriesSkipTheDeadAndFindTheLineOfFire) {
    auto* a = Make(4, {3, 0, 20}, 20, 80, 10);    // 3 units off the line
    auto* b = Make(4, {5, 0, 20}, 20, 80, 10);    // 5 off
    auto* c = Make(4, {-2, 0, -10}, 20, 80, 10);  // behind, 2 off
    auto* d = Make(4, {0, 0, 30}, 20, 80, 10);    // on the line, dead
    Seconds(0.7f);
    d->Attacked(50);
    Seconds(0.3f);
    // The dead animal stands exactly on the line, so it would be the first to turn up if the
    // queries ignored state. This check makes sure it really is dead before they run.
    ASSERT_EQ(d->state(), AnimalState::die);
    const auto alive = wave->GetAllAliveEnemy();
    EXPECT_EQ(alive.size(), 3u);
    EXPECT_EQ(std::count(alive.begin(), alive.end(), &d->transform()), 0);
    std::vector<Transform*> ei{&d->transform()};  // cleared first
    // Distance is measured to the whole line through the player, not just the part ahead: the
    // animal behind at 2 units counts, as does the one at 3, while the one at 5 is too far.
    wave->GetOnWeaponRegionAliveEnemy(&player->transform(), ei);
    EXPECT_EQ(ei, (std::vector<Transform*>{&a->transform(), &c->transform()}));
    (void)b;
}

namespace {
// A panel on the stack under the battle panel's instance name.
class StackedPanel : public game::UIBase {
public:
    int exits = 0;
    void OnExit() override { ++exits; }
};

// The main menu as the attack handlers see it: only the defeat overlay is counted.
class CountingMenu : public platform::Component, public game::IMainMenuControl {
public:
    int fails = 0;
    void ShowDownPanel(float) override {}
    void GameFailedExit() override { ++fails; }
    void HideGameFailed() override {}
    void SetHomePanelActive(int, bool) override {}
};
}  // namespace

TEST_F(WaveTest, AttackHandlersEndTheBattleOnlyOnce) {
    testsupport::TempDir data;
    // Points the data path at an empty folder so that the event lines counted below come from this
    // test alone; the old path is put back at the end.
    const std::string dataBefore = Paths::PersistentDataPath();
    Paths::SetPersistentDataPath(data.path());
    int exits = 0;
    // With no aim camera the defeat sequence runs its listeners at once: one per GameExit.
    game::GameManager::Instance().GameFailure.emplace_back(std::function<void()>([&] { ++exits; }),
                                                          static_cast<const void*>(&exits));
    auto* menu = GameObject::Create("Menu")->AddComponent<CountingMenu>();
    // The event log and the panel stack are the real ones.
    auto* log = GameObject::Create("LogServerManager")->AddComponent<game::LogServerManager>();
    // The event is written under its mapped token, which is what the checks on the event file look
    // for.
    log->eventdic = {{"stage_end", "tok_stage_end"}};
    auto* panel = GameObject::Create("BattlePanel(Clone)")->AddComponent<StackedPanel>();
    game::UIManager::Instance().panelStack.push_back(panel);

    auto& gm = game::GameManager::Instance();
    gm.nowLevel = 4;
    gm.gameState = game::GameState::Battle;
    wave->MainAttack();
    EXPECT_EQ(gm.gameState, game::GameState::Die);
    // The state is Die by now, so neither call may do anything: the listener count stays at 1 and
    // no second event is written.
    wave->MainAttack();
    wave->SmallAttack();
    EXPECT_EQ(exits, 1);
    // A main attack leaves the menu's defeat call and the battle panel untouched; the small attack
    // in the second round uses both.
    EXPECT_EQ(menu->fails, 0);
    const std::string events = testsupport::ReadFile(platform::Attribution::EventFile());
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 1) << events;
    EXPECT_NE(events.find(R"("token":"tok_stage_end")"), std::string::npos) << events;
    EXPECT_NE(events.find(R"(["id","4"])"), std::string::npos) << events;
    EXPECT_NE(events.find(R"(["result","0"])"), std::string::npos) << events;
    EXPECT_EQ(panel->exits, 0);

    // Back in Battle, the first small attack counts again and takes the listener total to 2. The
    // second finds the battle over, or the total would be 3 and the defeat call would come twice.
    gm.gameState = game::GameState::Battle;
    wave->SmallAttack();
    wave->SmallAttack();
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(menu->fails, 1);
    EXPECT_EQ(panel->exits, 1);  // popped once
    EXPECT_TRUE(game::UIManager::Instance().panelStack.empty());
    Paths::SetPersistentDataPath(dataBefore);
}

TEST_F(WaveTest, StartPointRunsTheLevelStartOnce) {
    GameObject* cam = GameObject::Create("SceneCam");
    game::GameManager::Instance().sceneCamera = cam;
    game::GameManager::Instance().nowLevel = 4;
    player->transform().SetPosition({2, 0, 3});
    player->transform().SetRotation(Euler(0.f, 30.f, 0.f));
    GameObject* host = wave->gameObject();
    // The host is inactive while the component is added, so its start cannot run before
    // `transforms` is set; switching the host on then runs it with the player in place.
    host->SetActive(false);
    auto* start = host->AddComponent<game::PlayerPointReset>();
    start->transforms = &player->transform();
    host->SetActive(true);
    // One activation does the whole level start: it records the exit point, moves the scene camera
    // to the player's position and yaw, takes over the current level and spawns.
    EXPECT_TRUE(start->hasin);
    EXPECT_EQ(start->M_ExitPoint, Vector3(2, 0, 3));
    EXPECT_EQ(cam->transform().position(), Vector3(2, 0, 3));
    EXPECT_NEAR(cam->transform().eulerAngles().y, 30.f, 1e-3f);
    EXPECT_EQ(wave->levelidChoose, 4);
    const size_t spawned = Animals().size();
    EXPECT_GT(spawned, 0u);
    // Enabling the host a second time must not spawn again, so the number of animals stays the
    // same.
    host->SetActive(false);
    host->SetActive(true);
    EXPECT_EQ(Animals().size(), spawned);
    EXPECT_EQ(game::PlayerPointReset::instance(), start);
}
