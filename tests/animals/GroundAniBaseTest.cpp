/*
 * Runs ground animals through their state machine in a simulated world: hits, death, charging,
 * fleeing, attacking, being startled and being lured by food. Animals record their state changes
 * in a list, while the fixture gathers the messages, landed attacks and payments they send. Tests
 * let 0.7 seconds pass first where they need an animal past its start-up, then act and wait for
 * delayed effects. Several clear the change list before acting, so that its first entries belong
 * to the reaction under test.
 */
#include <algorithm>
#include <cmath>

#include "animals/IFoodCan.h"
#include "support/AnimalWorld.h"

using namespace platform;
using game::AnimalState;

namespace {
constexpr int kBoar = 4;    // table money 150
constexpr int kRabbit = 0;  // table money 50
}  // namespace

// Thresholds both ways round, including the boundaries: h <= A charges, h == F (with A < F) runs.
TEST_F(AnimalWorld, HitPicksTheNextStateFromHealthAndThresholds) {
    // left is the health after the hit. The lower threshold decides first and includes its own
    // value: with attack 30 and flee 60, 30 left charges, while with the two swapped 30 left
    // flees. Between the thresholds the higher one decides, so 45 flees in the first setting and
    // charges in the second. Above both the animal just runs.
    struct Case {
        int atk, flee, left;
        AnimalState next;
    } cases[] = {
        {30, 60, 25, AnimalState::runtoattack}, {30, 60, 30, AnimalState::runtoattack},
        {30, 60, 45, AnimalState::flee},        {30, 60, 60, AnimalState::run},
        {30, 60, 80, AnimalState::run},         {60, 30, 25, AnimalState::flee},
        {60, 30, 30, AnimalState::flee},        {60, 30, 45, AnimalState::runtoattack},
        {60, 30, 60, AnimalState::run},         {60, 30, 80, AnimalState::run},
    };
    // The ten animals stay in the world together, so each gets its own place, 8 units apart, from
    // x = -32 to 40.
    float x = -40.f;
    for (const auto& c : cases) {
        // Make takes the flee threshold before the attack threshold, the reverse of the order in
        // Case.
        CountingAnimal* a = Make(kBoar, {x += 8.f, 0, 25}, c.flee, c.atk, 100);
        Seconds(0.7f);  // started: wandering or standing
        // Drops the start-up changes, so that index 0 below is the reaction to the hit.
        a->changes.clear();
        a->Attacked(100 - c.left);
        // The next state is not chosen at once: hits are first gathered for a short window, which
        // this wait outlasts.
        Seconds(0.25f);
        // An assert, because the next lines index entries 0 and 1.
        ASSERT_GE(a->changes.size(), 2u) << c.atk << "/" << c.flee << " left " << c.left;
        EXPECT_EQ(a->changes[0], AnimalState::attacked);
        EXPECT_EQ(a->changes[1], c.next) << c.atk << "/" << c.flee << " left " << c.left;
        EXPECT_EQ(a->state(), c.next);
        EXPECT_EQ(a->CurrentHp(), c.left);
    }
}

TEST_F(AnimalWorld, TwoHitsWithinTheWindowAreOneReactionWithTheSummedDamage) {
    CountingAnimal* a = Make(kBoar, {0, 0, 25}, 20, 80, 100);
    Seconds(0.7f);
    a->changes.clear();
    a->Attacked(5);
    // Still inside the window opened by the first hit, so the second joins it.
    Seconds(0.1f);
    a->Attacked(7);
    Seconds(0.3f);
    // 100 - 5 - 7 = 88: both hits count although only one reaction is shown.
    EXPECT_EQ(a->CurrentHp(), 88);
    EXPECT_EQ(std::count(a->changes.begin(), a->changes.end(), AnimalState::attacked), 1);
    EXPECT_NEAR(a->bloodUI->fillAmount(), 0.88f, 1e-5f);
    EXPECT_TRUE(a->bloodUI->visible());
    // A hit after the window is a new reaction.
    a->Attacked(1);
    Seconds(0.3f);
    // Two in total, as the list was not cleared after the first reaction.
    EXPECT_EQ(std::count(a->changes.begin(), a->changes.end(), AnimalState::attacked), 2);
}

TEST_F(AnimalWorld, AKillShowsZeroPaysItsMoneyAndRefusesEverythingAfter) {
    CountingAnimal* a = Make(kBoar, {0, 0, 25}, 20, 80, 10);
    Seconds(0.7f);
    // 25 damage on 10 health, to show that health and bar stop at 0 and do not go negative.
    a->Attacked(25);
    Seconds(0.3f);
    EXPECT_EQ(a->state(), AnimalState::die);
    EXPECT_EQ(a->CurrentHp(), 0);
    EXPECT_EQ(a->bloodUI->fillAmount(), 0.f);
    EXPECT_EQ(deaths, std::vector<int>{150});
    EXPECT_EQ(game::GameManager::Instance().NowScore(), 150);
    EXPECT_FALSE(a->GetComponent<CapsuleCollider>()->enabled());
    // The head's sphere sits on a child object, so it has to be switched off apart from the body's
    // capsule.
    EXPECT_FALSE(a->gameObject()->GetComponentInChildren<SphereCollider>(true)->enabled());
    // Dead: every state change is refused, hits are ignored, no second reward.
    for (int s = 0; s <= 7; ++s) EXPECT_FALSE(a->ChangeState(static_cast<AnimalState>(s))) << s;
    // The refused changes must also leave the state itself as it was.
    EXPECT_EQ(a->state(), AnimalState::die);
    a->Attacked(5);
    Seconds(0.3f);
    EXPECT_EQ(deaths.size(), 1u);
    // The body sinks 3 units once the death clip has played.
    const float y0 = a->transform().position().y;
    Seconds(1.f + 1.4f + 4.2f);
    EXPECT_NEAR(a->transform().position().y, y0 - 3.f, 0.05f);
    EXPECT_FALSE(a->bloodUI->visible());
}

TEST_F(AnimalWorld, SmallCompanionShowsScaledMoneyButPaysHalf) {
    // The flag marks the small companion and 0.8 scales the money it shows: 50 * 0.8 = 40. Its
    // reward ignores that scale and is half the table value, 25.
    CountingAnimal* small = Make(kRabbit, {0, 0, 25}, 100, 0, 3, true, 0.8f);
    CountingAnimal* big = Make(kRabbit, {5, 0, 25}, 100, 0, 3);
    EXPECT_EQ(small->GetInfo(), "RABBIT  (little)\n40");
    EXPECT_EQ(big->GetInfo(), "RABBIT\n50");
    EXPECT_EQ(small->money(), 40);
    Seconds(0.7f);
    small->Attacked(5);
    big->Attacked(5);
    Seconds(0.3f);
    // The order is that of the hits: 25 for the small one, then the full 50.
    EXPECT_EQ(deaths, (std::vector<int>{25, 50}));
    EXPECT_EQ(game::GameManager::Instance().NowScore(), 75);
}

TEST_F(AnimalWorld, AttackingRefusesStateChangesAndReportsTheAttack) {
    CountingAnimal* a = Make(kBoar, {0, 0, 25}, 20, 80, 100);
    Seconds(0.7f);
    // Starting a charge sends a message, and the charge must be under way for the next step to
    // have something to cancel.
    ASSERT_TRUE(a->ChangeState(AnimalState::runtoattack));
    EXPECT_EQ(Count("runtoattack"), 1);
    a->ChangeState(AnimalState::attacking);
    EXPECT_EQ(Count("cancelruntoattack"), 1);
    // The attacking state itself is among the refused values, so an attack cannot be restarted
    // halfway.
    for (int s = 0; s <= 7; ++s) EXPECT_FALSE(a->ChangeState(static_cast<AnimalState>(s))) << s;
    EXPECT_EQ(a->state(), AnimalState::attacking);
    // A hit during the attack is dropped altogether, not saved for later: health is still 100
    // after the window.
    a->Attacked(50);
    Seconds(0.3f);
    EXPECT_EQ(a->CurrentHp(), 100);
    // An assert, since messages.back() needs at least one message.
    ASSERT_EQ(Count("attack"), 1);
    EXPECT_GT(messages.back().value, 0.f);  // the length of the state playing when it lands
    // The attack message goes out at the start of the attack, while the blow itself lands later;
    // this wait covers the delay.
    Seconds(3.f);
    EXPECT_EQ(attacks, 1);
}

TEST_F(AnimalWorld, ChargingReportIsHeldUntilFleeingAndSentOnce) {
    CountingAnimal* a = Make(kBoar, {0, 0, 25}, 20, 80, 100);
    Seconds(0.7f);
    a->ChangeState(AnimalState::runtoattack);
    // Charging again while already charging must not send a second report.
    a->ChangeState(AnimalState::runtoattack);
    EXPECT_EQ(Count("runtoattack"), 1);
    a->ChangeState(AnimalState::flee);
    EXPECT_EQ(Count("cancelruntoattack"), 1);
    // The first flee already withdrew the report, so this one has nothing left to cancel.
    a->ChangeState(AnimalState::flee);
    EXPECT_EQ(Count("cancelruntoattack"), 1);
    // A destroyed charging animal cancels its report too.
    a->ChangeState(AnimalState::runtoattack);
    Destroy(a->gameObject());
    // A frame passes so that the destruction takes effect before the messages are counted.
    Frames(1);
    // One report from the first charge and one from the second; each is matched by exactly one
    // cancel.
    EXPECT_EQ(Count("runtoattack"), 2);
    EXPECT_EQ(Count("cancelruntoattack"), 2);
}

TEST_F(AnimalWorld, FleeingHeadsForTheGroundRectanglesEdge) {
    wave->sw = 15;
    wave->sh = 15;
    CountingAnimal* a = Make(kBoar, {10, 0, 0}, 20, 80, 100);
    Seconds(0.7f);
    // Puts the player at the origin, so that away from it means along +x for an animal near x =
    // 10.
    a->SetPosData(20, 30, {0, 0, 0}, 0.f, 30, 15, 5);
    ASSERT_TRUE(a->ChangeState(AnimalState::flee));
    // Samples at 12 and 14 are inside, 16 is out: the goal is 14 on the line away from the player.
    const Vector3 goal = a->poss.back();
    // Given relative to the animal because it may have wandered a little during the 0.7 seconds:
    // from 10 to 14 is 4 units.
    EXPECT_NEAR(goal.x, a->transform().position().x + 4.f, 0.3f);
    EXPECT_NEAR(goal.z, a->transform().position().z, 0.3f);
    // Facing away from the player.
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.f, 1.f);
}

TEST_F(AnimalWorld, FleeingFromTheEdgeArrivesAtOnceAndRunsOn) {
    wave->sw = 15;
    wave->sh = 15;
    CountingAnimal* a = Make(kBoar, {14, 0, 0}, 20, 80, 100);
    Seconds(0.7f);
    // From x = 14 the next sample, 16, is already outside the rectangle of 15, so no farther goal
    // exists.
    a->SetPosData(10, 14, {0, 0, 0}, 90.f, 30, 15, 5);
    a->changes.clear();
    const Vector3 here = a->transform().position();
    ASSERT_TRUE(a->ChangeState(AnimalState::flee));
    EXPECT_NEAR(Distance(a->poss.back(), here), 0.f, 1e-4f);  // its own position
    Frames(3);
    // Entry 0 is the flee; arriving on the spot then turns it into a run within a few frames.
    ASSERT_GE(a->changes.size(), 2u);
    EXPECT_EQ(a->changes[1], AnimalState::run);
}

TEST_F(AnimalWorld, StartledOnlyWhileWandering) {
    CountingAnimal* fleer = Make(kBoar, {0, 0, 25}, 60, 30, 100);
    CountingAnimal* charger = Make(kBoar, {6, 0, 25}, 60, 30, 100);
    Seconds(0.7f);
    // Health is set directly and not through a hit, so the animal is still wandering when it is
    // startled.
    fleer->SetCurrentHp(45);  // A < h < F: flees
    fleer->EnemyFlee();
    EXPECT_EQ(fleer->state(), AnimalState::flee);
    fleer->EnemyFlee();  // no longer wandering: nothing
    EXPECT_EQ(fleer->changes.back(), AnimalState::flee);
    // This one still has its full 100 health, above both thresholds, and charges without having
    // been hit.
    charger->EnemyRunAttack();
    EXPECT_EQ(charger->state(), AnimalState::runtoattack);
}

TEST_F(AnimalWorld, ChargingAnimalReachesThePlayerAndItsAttackArrives) {
    CountingAnimal* a = Make(kBoar, {0, 0, 24}, 20, 80, 100);
    Seconds(0.7f);
    ASSERT_TRUE(a->ChangeState(AnimalState::runtoattack));
    // Stops in the frame the attack lands, or gives up after 1200 frames, so a charge that never
    // arrives fails the checks below instead of hanging.
    for (int i = 0; i < 60 * 20 && attacks == 0; ++i) Frames(1);
    EXPECT_EQ(a->state(), AnimalState::attacking);
    EXPECT_LE(Distance(a->transform().position(), player->transform().position()), 6.f);
    EXPECT_EQ(Count("attack"), 1);
    EXPECT_EQ(attacks, 1);
}

TEST_F(AnimalWorld, TriggerFeederPlaysHitReactionThenRuns) {
    CountingAnimal* a = Make(kBoar, {0, 0, 25}, 20, 80, 100);
    Seconds(0.7f);
    a->Attacked(10);  // 90 left: run
    // The hit clip and the pause are short, so they are watched for frame by frame and remembered.
    bool sawHit = false, pausedAgent = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        if (a->animator()->GetCurrentAnimatorStateInfo(0).IsName("attacked")) sawHit = true;
        // The agent stands still while the hit clip plays; otherwise the animal would slide along
        // in it.
        if (a->inAttackAni && a->agent()->speed == 0.f) pausedAgent = true;
    }
    EXPECT_TRUE(sawHit);
    EXPECT_TRUE(pausedAgent);
    EXPECT_FALSE(a->inAttackAni);
    EXPECT_TRUE(a->animator()->GetCurrentAnimatorStateInfo(0).IsName("run"));
    // Once the clip is over the run speed must come back, or the animal would stay rooted.
    EXPECT_FLOAT_EQ(a->agent()->speed, a->fleeSpeed);
    // The queued triggers have all been passed on; a leftover one would start another clip later.
    EXPECT_TRUE(a->Triggers.empty());
}

TEST_F(AnimalWorld, DisableSelfSwitchesOffItsOwnColliders) {
    CountingAnimal* a = Make(kBoar, {0, 0, 25}, 20, 80, 100);
    // Goes through the wave, which passes the order on to its animals.
    wave->DisableAnimals();
    EXPECT_FALSE(a->act);
    EXPECT_FALSE(a->GetComponent<CapsuleCollider>()->enabled());
    // The head sphere sits on a child, which DisableSelf leaves alone.
    EXPECT_TRUE(a->gameObject()->GetComponentInChildren<SphereCollider>(true)->enabled());
}

TEST_F(AnimalWorld, SpeciesWithoutAttackClipLandsItsAttackAfterAFifthOfASecond) {
    CountingAnimal* a = Make(kBoar, {0, 0, 25}, 20, 80, 100);
    // Set before time runs, so that the animal starts up with the flag in place.
    a->notHaveAttackAni = true;
    Seconds(0.7f);
    a->ChangeState(AnimalState::attacking);
    ASSERT_EQ(Count("attack"), 1);
    // The message carries the delay until the blow lands, here a fixed 0.2 s because there is no
    // clip to take a length from.
    EXPECT_FLOAT_EQ(messages.back().value, 0.2f);
    // Announced but not landed yet; the 0.25 s below take it past the 0.2 s delay.
    EXPECT_EQ(attacks, 0);
    Seconds(0.25f);
    EXPECT_EQ(attacks, 1);
    // Without a clip no "attack" trigger may be queued.
    EXPECT_TRUE(std::find(a->Triggers.begin(), a->Triggers.end(), "attack") == a->Triggers.end());
}

TEST_F(AnimalWorld, SpeciesWithoutIdleClipKeepsWalkingWhenItArrives) {
    CountingAnimal* walker = Make(kRabbit, {0, 0, 25}, 100, 0, 3);
    walker->notHaveIdleAni = true;
    CountingAnimal* stander = Make(kRabbit, {6, 0, 25}, 100, 0, 3);
    Seconds(0.7f);  // the start-up arrival: the first wander
    EXPECT_EQ(walker->state(), AnimalState::wander);
    EXPECT_TRUE(walker->searching);
    // A walking animal has avoidance priority 50 and a standing one 0.
    EXPECT_EQ(walker->agent()->avoidancePriority, 50);
    EXPECT_EQ(stander->state(), AnimalState::wander);
    EXPECT_FALSE(stander->searching);  // stands for 3-8 s, then walks on
    EXPECT_EQ(stander->agent()->avoidancePriority, 0);
    // Longer than the longest idle wait of 8 s, so the stander must have moved on whatever time it
    // drew.
    Seconds(8.5f);
    EXPECT_EQ(stander->poss.size(), 1u);  // the idle wait ended in one wander step
    EXPECT_TRUE(stander->searching);
}

namespace {
// A can of vegetables that hands out one fixed spot.
class VegetableCan : public platform::Component, public game::IFoodCan {
public:
    platform::Vector3 spot{6, 0, 30};
    int asked = 0;
    game::MyEnemyData::Food FoodKind() const override { return game::MyEnemyData::Food::can_vegetables; }
    // Counts the request before answering, so a test can tell whether an animal got as far as
    // asking; the answer does not depend on who asks.
    platform::Vector3 GetOneTargetPos(platform::Transform*) override {
        ++asked;
        return spot;
    }
    bool HasFreeSpot() const override { return true; }
};
}  // namespace

TEST_F(AnimalWorld, ACanOfItsFoodLuresAnAnimalAndLetsItGo) {
    CountingAnimal* rabbit = Make(kRabbit, {0, 0, 25}, 100, 0, 3);  // eats vegetables
    CountingAnimal* wolf = Make(6, {8, 0, 25}, 20, 80, 100);        // eats mutton only
    Seconds(0.7f);
    auto* can = GameObject::Create("can")->AddComponent<VegetableCan>();
    // Both animals get the same call; the check of the food's kind happens on the animal's side,
    // before a spot is asked for.
    rabbit->AttrackedBy(can, can->spot);
    wolf->AttrackedBy(can, can->spot);
    EXPECT_EQ(can->asked, 1);  // the wolf is not asked a spot
    EXPECT_TRUE(rabbit->attracked);
    EXPECT_EQ(rabbit->state(), AnimalState::run);
    EXPECT_FALSE(wolf->attracked);
    // Letting go of the can returns the animal to wandering instead of leaving it running to a
    // spot it no longer wants.
    rabbit->DropAttracked(can);
    EXPECT_FALSE(rabbit->attracked);
    EXPECT_EQ(rabbit->state(), AnimalState::wander);
}
