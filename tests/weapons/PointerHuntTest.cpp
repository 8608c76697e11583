// The whole hunt through the pointer alone: press, drag the cross-hair onto an animal of level 1,
// release, and the shot lands.
#include <cmath>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "support/HuntFixture.h"

using namespace platform;
using game::AnimalState;
using game::GroundAniBase;

namespace {

class PointerHunt : public HuntFixture {
protected:
    static float YawOf(Vector3 d) { return std::atan2(d.x, d.z) * Mathf::Rad2Deg; }
    static float PitchOf(Vector3 d) {
        return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
    }

    // The animal's part to aim at: its body (""), or a hit shape on its bones ("head", "neck").
    Vector3 AimPoint(GroundAniBase& a, const std::string& part) {
        if (!part.empty())
            if (Transform* h = a.transform().Find(part)) return h->position();
        Collider* c = a.gameObject()->GetComponent<Collider>();
        return a.transform().position() + (c ? c->center : Vector3(0, 0.5f, 0));
    }
    bool OnTarget(GroundAniBase& a, const std::string& part) {
        Collider* c = weapon().hit.collider;
        if (!c) return false;
        if (!part.empty()) return c->gameObject()->name == part && c->transform().parent() == &a.transform();
        // The body: the animal's own shape or one on its bones other than the head.
        return c->gameObject()->GetComponentInParent<GroundAniBase>() == &a &&
               c->gameObject()->name != "head";
    }
    // The animal the view needs the least turning for, among those at least `minDistance` away.
    GroundAniBase* Nearest(float minDistance = 0.f) {
        GroundAniBase* best = nullptr;
        float bestTurn = 1e9f;
        const Vector3 o = weapon().gunCamera->transform().position();
        const float yaw = YawOf(weapon().gunCamera->transform().forward());
        for (GroundAniBase* a : Animals()) {
            if (Distance(a->transform().position(), o) < minDistance) continue;
            const float turn = std::fabs(Mathf::DeltaAngle(yaw, YawOf(a->transform().position() - o)));
            if (turn < bestTurn) bestTurn = turn, best = a;
        }
        return best;
    }

    // Drags until the cross-hair rests on the animal, then lets go. False when it never got there.
    bool DragOntoAndRelease(GroundAniBase& a, const std::string& head) {
        const Vector3 o = weapon().ray.origin;
        const float startErr = Mathf::DeltaAngle(YawOf(weapon().ray.direction), YawOf(AimPoint(a, head) - o));
        Press({270.f - Mathf::Clamp(startErr * 8.f, -150.f, 150.f), 480.f});
        int steady = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const Vector3 want = AimPoint(a, head) - weapon().ray.origin;
            const float ey = Mathf::DeltaAngle(YawOf(weapon().ray.direction), YawOf(want));
            const float ep = PitchOf(want) - PitchOf(weapon().ray.direction);
            const Vector2 step(Mathf::Clamp(ey * 2.5f, -8.f, 8.f), Mathf::Clamp(ep * 2.5f, -8.f, 8.f));
            MoveTo(Input::mousePosition() + step);
            steady = OnTarget(a, head) && frame > 40 ? steady + 1 : 0;
            if (steady >= 3) {
                Release();
                return true;
            }
        }
        Release();
        return false;
    }
};

TEST_F(PointerHunt, DraggingTheCrossHairOntoAnAnimalAndLettingGoHitsIt) {
    Battle(12);  // a pistol: aimed through its red dot
    // The red dot on the scope camera's line of sight, whatever the model's proportions.
    weapon().weaponSway = false;
    Transform& gun = weapon().gunCamera->transform();
    weapon().redpoint->SetPosition(gun.position() + gun.forward() * 2.f);
    Frame();
    GroundAniBase* a = Nearest();
    ASSERT_TRUE(a);
    a->_currentHp = a->_maxHp = 1000;  // it must live to be looked at afterwards
    const int bullets = gm().BulletNumber();
    ASSERT_TRUE(DragOntoAndRelease(*a, "")) << "the cross-hair never settled on the animal";
    EXPECT_EQ(game::WeaponScript::stats.shots, 1);
    EXPECT_EQ(gm().BulletNumber(), bullets - 1);
    EXPECT_LT(a->CurrentHp(), 1000) << "the shot landed";
    EXPECT_FALSE(CombatText::Active().empty());
}

// The neck is drawn in front of the body and above it: a shot there strikes the animal once, as the
// body does (the head alone counts double).
TEST_F(PointerHunt, AShotOnTheNeckStrikesTheAnimalAsTheBodyDoes) {
    Battle(12);
    weapon().weaponSway = false;
    Transform& gun = weapon().gunCamera->transform();
    weapon().redpoint->SetPosition(gun.position() + gun.forward() * 2.f);
    Frame();
    GroundAniBase* a = Nearest();
    ASSERT_TRUE(a && a->transform().Find("neck"));
    a->_currentHp = a->_maxHp = 1000;
    ASSERT_TRUE(DragOntoAndRelease(*a, "neck")) << "the cross-hair never settled on the neck";
    Seconds(0.3f);
    EXPECT_EQ(1000 - a->CurrentHp(), static_cast<int>(gm().nowWeapon->mData.power));
}

TEST_F(PointerHunt, ASniperHeadShotKillsInBulletTimeAndPaysTheAnimalsMoney) {
    Battle(0);  // SR01: power 3, six on the head
    // Far enough for a flight to watch: the bullet sets off 5 units ahead of the scope.
    GroundAniBase* a = Nearest(12.f);
    ASSERT_TRUE(a);
    a->_currentHp = std::min(a->_currentHp, 6);
    const int score = gm().NowScore();
    const int reward = a->isSmall ? static_cast<int>(a->money() / a->bodyscale * 0.5f) : a->money();
    ASSERT_TRUE(DragOntoAndRelease(*a, "head")) << "the cross-hair never settled on the head";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f) << "bullet time";
    auto bullets = ActiveBullets();
    ASSERT_EQ(bullets.size(), 1u);
    ASSERT_TRUE(bullets[0]->CameraClone);
    EXPECT_TRUE(bullets[0]->CameraClone->gameObject()->activeInHierarchy()) << "the bullet-time camera runs";
    Camera* slow = bullets[0]->CameraClone->gameObject()->GetComponentInChildren<Camera>();
    ASSERT_TRUE(slow);
    for (int i = 0; i < 600 && Time::timeScale() < 1.f; ++i) Frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    Seconds(0.2f);
    EXPECT_EQ(a->state(), AnimalState::die);
    EXPECT_EQ(game::WeaponScript::stats.kills, 1);
    EXPECT_EQ(gm().NowScore(), score + reward);
    ASSERT_FALSE(CombatText::Active().empty());
    EXPECT_EQ(CombatText::Active().back().text, "6") << "double on the head";
}

}  // namespace
