/*
 * Drives a flying animal through a simulated world and checks how it uses up its path, chooses
 * targets, speeds up when hit, dies and is placed around the player. A path is an array of points
 * with a read index and a last index; flying turns elapsed time into a number of points and
 * carries the remainder over. Some tests call Fly with chosen time steps to get exact counts,
 * others let whole frames or seconds of the world pass. The fixture sets position, speeds and band
 * by hand before Init, so results can be worked out in advance. Payments are read from the shared
 * death list and the game score.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "animals/BirdBase.h"
#include "support/AnimalWorld.h"

using namespace platform;
using game::AnimalState;
using game::BirdBase;

namespace {

constexpr int kDuck = 14;  // table money 120

class BirdTest : public AnimalWorld {
protected:
    BirdBase* MakeBird(Vector3 pos) {
        GameObject* go = GameObject::Create("duck", &wave->transform());
        go->tag = "Bird";
        go->AddComponent<Animator>(AnimatorController::Load("animators/bird"));
        go->AddComponent<SphereCollider>(0.4f);
        go->AddComponent<AudioSource>();
        GameObject* ui = GameObject::Create("BloodUI", &go->transform());
        auto* blood = ui->AddComponent<game::MyBloodUI>();
        blood->HealthBar = GameObject::Create("HealthBar", &ui->transform());
        auto* b = go->AddComponent<BirdBase>();
        b->bloodUI = blood;
        b->wanderSpeed = 10.f;
        b->fleeSpeed = 16.f;
        b->flyspeedwithflyanispeed = 0.25f;
        // The fourth value is the starting health: a hit of 1 later leaves 2.
        b->SetBirdEnemyData(30, 100, 0, 3, kDuck);
        go->transform().SetPosition(pos);
        // Centre and band are fixed here instead of through SetBird, whose placement varies within
        // a range.
        b->centerPos = {0, 0, 0};
        b->minLength = 20;
        b->maxLength = 30;
        b->deathEvent = wave->AnimalDeathReport();
        b->Init();
        return b;
    }
};

}  // namespace

TEST_F(BirdTest, ConsumesPathPointsByTimeAndSpeed) {
    BirdBase* b = MakeBird({0, 10, 20});
    b->ResetWanderPoint({0, 10, 25}, false);  // 5 units straight: 1000 points
    // rightindex is the index of the path's last point, not a count: 5 units * 200 points = 1000
    // points, so 999.
    ASSERT_EQ(b->rightindex, 999);
    b->Fly(0.05f);  // 0.5 units due at speed 10: 100 points
    EXPECT_EQ(b->leftindex, 100);
    // Point 0 is the start itself, so after 100 points the bird stands on point 99, which is 99
    // steps of 1/200 along.
    EXPECT_NEAR(b->transform().position().z, 20.f + 99.f / 200.f, 1e-4f);
    EXPECT_NEAR(b->transform().position().y, 10.f, 1e-5f);
    EXPECT_NEAR(b->timetolastmove, 0.f, 1e-6f);

    // Less than one point due: nothing moves, the time is kept.
    const Vector3 before = b->transform().position();
    // 0.0004 s * 10 = 0.004 units, short of the 0.005 between two points.
    b->Fly(0.0004f);
    EXPECT_EQ(b->leftindex, 100);
    EXPECT_EQ(b->transform().position(), before);
    EXPECT_NEAR(b->timetolastmove, 0.0004f, 1e-7f);
    b->Fly(0.0002f);  // now 0.006 units: one point, the rest carried over
    EXPECT_EQ(b->leftindex, 101);
    // 0.0006 s have gathered, worth 0.006 units; one point uses 0.005, and the remaining 0.001 at
    // speed 10 is 0.0001 s.
    EXPECT_NEAR(b->timetolastmove, (0.006f - 1.f / 200.f) / 10.f, 1e-6f);
}

TEST_F(BirdTest, PathEndsAtItsLastPointAndTheNextStartsInTheSameFrame) {
    BirdBase* b = MakeBird({0, 10, 20});
    b->ResetWanderPoint({0, 10, 21}, false);  // 200 points
    ASSERT_EQ(b->rightindex, 199);
    b->Fly(0.1f);  // exactly 200 points due
    // A straight path stops one step short of its target: 200 points reach 199/200 of the unit.
    EXPECT_NEAR(b->transform().position().z, 20.f + 199.f / 200.f, 1e-4f);
    // The new path was laid within the same call, but none of its points has been used yet.
    EXPECT_EQ(b->leftindex, 0);  // a new path
    EXPECT_GT(b->rightindex, 0);
    // Heading on: yaw follows the direction of travel.
    EXPECT_NEAR(Mathf::DeltaAngle(b->transform().eulerAngles().y, 0.f), 0.f, 1.f);
}

TEST_F(BirdTest, FliesForMinutesAtItsHeightTowardsTargetsInItsBand) {
    BirdBase* b = MakeBird({0, 10, 25});
    float minR = 1e9f, maxR = 0.f, farthest = 0.f, worstBearing = 0.f;
    int paths = 0, last = -1, reportedOutside = 0;
    bool lastOutside = false;
    LogCapture log;
    for (int i = 0; i < 60 * 120; ++i) {
        // Emptying the log before each frame ties an error found below to the frame that laid the
        // path.
        log.Clear();
        Frames(1);
        const Vector3 p = b->transform().position();
        farthest = std::max(farthest, std::hypot(p.x, p.z));
        ASSERT_NEAR(p.y, 10.f, 1e-3f);
        // The array can be longer than the path in it, so the target is read at rightindex and not
        // at the array's end.
        if (b->rightindex >= 0 && b->rightindex != last) {  // a new path: its end is the target
            last = b->rightindex;
            const Vector2 t = b->toMovePoint[static_cast<size_t>(b->rightindex)];
            minR = std::min(minR, glm::length(t));
            maxR = std::max(maxR, glm::length(t));
            // The centre is the origin, so the target's own coordinates give its bearing; 0 is
            // straight ahead along z, and fabs folds left and right together.
            const float bearing = std::fabs(std::atan2(t.x, t.y) * Mathf::Rad2Deg);
            ++paths;
            // A bird on the very edge of the sector heading out meets neither edge inside its open
            // move: the target stays where it was, and the game reports it with the target's
            // place. The next one turns back in.
            const bool outside = bearing > 40.5f;
            if (outside) {
                // The place is rounded to one decimal just as in the game's message, because the
                // search below compares text.
                char place[64];
                std::snprintf(place, sizeof place, "target:(%.1f, %.1f)", static_cast<double>(t.x),
                              static_cast<double>(t.y));
                bool reported = false;
                for (const LogLine& l : log.Lines())
                    reported = reported || (l.level == LogLevel::Error &&
                                            l.text.find(place) != std::string::npos &&
                                            l.text.find("hit join not join") != std::string::npos);
                EXPECT_TRUE(reported) << "a target out of the sector, " << bearing << " degrees, unreported";
                EXPECT_FALSE(lastOutside) << "two targets out of the sector in a row";
                ++reportedOutside;
            } else {
                worstBearing = std::max(worstBearing, bearing);
            }
            lastOutside = outside;
        }
    }
    EXPECT_GT(paths, 20);
    // Fewer than one path in ten: of 30 paths, 2 may end outside, but not 3.
    EXPECT_LT(reportedOutside * 10, paths);  // the edge case, not the rule
    // Targets stay in the view sector; the band (20..30) only steers the turns, so targets drift
    // up to two steps (16 units each) beyond it, and the curves between them swing a little wider.
    EXPECT_LE(worstBearing, 40.5f);
    EXPECT_GT(minR, 20.f - 32.f);
    EXPECT_LT(maxR, 30.f + 32.f);
    // This measures the bird itself, curves included, while maxR covers only the ends of paths.
    EXPECT_LT(farthest, 100.f);
    EXPECT_EQ(b->state(), AnimalState::wander);
}

TEST_F(BirdTest, AHitSwitchesToFleeSpeedForGood) {
    BirdBase* b = MakeBird({0, 10, 25});
    Frames(5);
    b->Attacked(1);
    EXPECT_EQ(b->CurrentHp(), 2);
    EXPECT_EQ(b->currentflyspeed(), 16.f);
    // The animator's value follows the flight speed through the factor set in MakeBird: 0.25 * 16
    // = 4.
    EXPECT_FLOAT_EQ(b->animator()->GetFloat("flyspeed"), 0.25f * 16.f);
    Seconds(5.f);
    EXPECT_EQ(b->currentflyspeed(), 16.f);
    // A hit bird stays in wander; fleeing shows only in its speed.
    EXPECT_EQ(b->state(), AnimalState::wander);
    // Startling a bird that is already fast must not change its speed again.
    b->EnemyFlee();
    EXPECT_EQ(b->currentflyspeed(), 16.f);
}

TEST_F(BirdTest, DeathPaysFallsToTheGroundAndSinks) {
    BirdBase* b = MakeBird({0, 10, 25});
    Frames(2);
    EXPECT_EQ(b->GetInfo(), "DUCK\n120");
    // 10 damage against 3 health: the result is held at 0 rather than going to -7.
    b->Attacked(10);
    EXPECT_EQ(b->state(), AnimalState::die);
    EXPECT_EQ(b->CurrentHp(), 0);
    EXPECT_EQ(deaths, std::vector<int>{120});
    EXPECT_EQ(game::GameManager::Instance().NowScore(), 120);
    EXPECT_FALSE(b->moveOnPoints);
    EXPECT_FALSE(b->GetComponent<SphereCollider>()->enabled());
    const float x = b->transform().position().x;
    Seconds(4.1f);  // 10 units at 2.5 per second
    EXPECT_NEAR(b->transform().position().y, 0.f, 0.05f);
    // Compared exactly, because a dead bird drops straight down with no sideways drift.
    EXPECT_EQ(b->transform().position().x, x);
    // The landing may still be blending between clips at this moment, so a running transition
    // counts too.
    EXPECT_TRUE(b->animator()->GetCurrentAnimatorStateInfo(0).IsName("grounddeath") ||
                b->animator()->IsInTransition(0));
    Seconds(7.2f);
    EXPECT_NEAR(b->transform().position().y, -3.f, 0.05f);
    // Hits and scares after death must neither pay again nor move the body from its final depth.
    b->Attacked(10);
    b->EnemyFlee();
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_NEAR(b->transform().position().y, -3.f, 0.05f);
}

TEST_F(BirdTest, SetBirdPlacesItInTheBandInFrontOfThePlayer) {
    // 350 puts the sector across the 0/360 seam, where a plain subtraction of angles would go
    // wrong.
    for (float yaw : {0.f, 350.f, 120.f}) {
        GameObject* go = GameObject::Create("b", &wave->transform());
        go->AddComponent<Animator>(AnimatorController::Load("animators/bird"));
        auto* b = go->AddComponent<BirdBase>();
        b->SetBirdEnemyData(30, 100, 0, 3, kDuck);
        b->SetBird(15, 25, {1, 2, 3}, 12, 30, 8, 16, yaw);
        const Vector3 p = go->transform().position();
        const float r = std::hypot(p.x - 1, p.z - 3);
        EXPECT_GE(r, 15.f - 1e-3f);
        EXPECT_LE(r, 25.f + 1e-3f);
        // The height is added to the player's own: 2 + 12 = 14.
        EXPECT_NEAR(p.y, 14.f, 1e-4f);
        // DeltaAngle gives the short signed way round: from yaw 350 to bearing 10 is 20, not -340.
        const float off = Mathf::DeltaAngle(yaw, std::atan2(p.x - 1, p.z - 3) * Mathf::Rad2Deg);
        EXPECT_GE(off, -40.5f);
        EXPECT_LE(off, 40.f);
        // No Init call here: SetBird alone leaves the bird flying with full health.
        EXPECT_TRUE(b->moveOnPoints);
        EXPECT_EQ(b->CurrentHp(), 3);
        EXPECT_TRUE(b->animator()->GetCurrentAnimatorStateInfo(0).IsName("fly"));
    }
}
