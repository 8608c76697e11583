// The first hunt's hint, through the pointer as a finger plays it: it shows from "Go" for a new
// player, steps aside while the finger is down and comes back after it lets go, and the first hit
// ends it for good (saved, read back, never shown again).
#include "battle/BattleHint.h"
#include "data/SaveData.h"
#include "data/SaveManager.h"
#include "platform/physics/Collider.h"
#include "support/HuntFixture.h"

using namespace platform;

namespace {

class FirstHuntHint : public HuntFixture {
protected:
    // Stands the nearest animal on the cross-hair's line, ten metres out, and holds it there.
    void HoldAnimalOnTheLine(game::GroundAniBase& a) {
        a._currentHp = a._maxHp = 1000;
        auto* body = a.GetComponent<CapsuleCollider>();
        const Vector3 spot =
            weapon().ray.origin + weapon().ray.direction * 10.f - (body ? body->center : Vec3::zero);
        a.transform().SetPosition(spot);
    }
};

TEST_F(FirstHuntHint, ShowsFromGoStepsAsideWhileHeldAndTheFirstHitEndsItForGood) {
    ASSERT_TRUE(game::BattleHint::Wanted()) << "a new player";
    Battle(12);  // a pistol, aimed through its red dot on the line of sight
    weapon().weaponSway = false;
    Transform& gun = weapon().gunCamera->transform();
    weapon().redpoint->SetPosition(gun.position() + gun.forward() * 2.f);
    Seconds(1.5f);
    EXPECT_TRUE(game::BattleHint::Showing()) << "after Ready and Go";

    // A press far from any animal: the hint gets out of the way at once.
    Press({60.f, 900.f});
    Seconds(0.2f);
    EXPECT_FALSE(game::BattleHint::Showing()) << "the finger is down";
    Release();  // with the weapon not yet up: no shot
    Seconds(0.5f);
    EXPECT_FALSE(game::BattleHint::Showing()) << "a moment to look after letting go";
    Seconds(1.5f);
    EXPECT_TRUE(game::BattleHint::Showing()) << "no hit yet: it comes back";

    // Hold, let go on an animal: the first hit.
    std::vector<game::GroundAniBase*> animals = Animals();
    ASSERT_FALSE(animals.empty());
    game::GroundAniBase* a = animals.front();
    Frame([&] { HoldAnimalOnTheLine(*a); });
    Press(Centre());
    Seconds(0.6f, [&] { HoldAnimalOnTheLine(*a); });
    Frame([&] {
        HoldAnimalOnTheLine(*a);
        Input::Feed::PointerUp(Input::mousePosition());
    });
    Seconds(0.5f, [&] { HoldAnimalOnTheLine(*a); });
    ASSERT_GT(game::WeaponScript::stats.hits, 0) << "the shot landed";
    EXPECT_FALSE(game::BattleHint::Showing());
    EXPECT_TRUE(game::SaveData::Instance().HintDone);
    game::SaveManager::Flush();

    // Read back from the file: never shown again.
    game::SaveData::ResetInstance();
    EXPECT_TRUE(game::SaveData::Instance().HintDone) << "saved";
    EXPECT_FALSE(game::BattleHint::Wanted());
}

// A record from a build before the hint has no such field: a new player sees it, one who has won
// a level already does not.
TEST_F(FirstHuntHint, AnOlderRecordWithoutTheFieldShowsItOnlyToANewPlayer) {
    game::SaveData& s = game::SaveData::Instance();
    s.HintDone = false;
    s.CompleteLevel = 0;
    EXPECT_TRUE(game::BattleHint::Wanted());
    s.CompleteLevel = 4;
    EXPECT_FALSE(game::BattleHint::Wanted());
    Battle(12);
    Seconds(2.f);
    EXPECT_FALSE(game::BattleHint::Showing());
}

}  // namespace
