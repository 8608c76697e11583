// A level from the menu to its result through the pointer alone: the play button, dragging the
// cross-hair onto animals and letting go until the level is won, the payout, the save file on
// disk and the list on the next level; then a lost level given up, which reloads.
#include <cmath>

#include "support/ScreensFixture.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

using namespace platform;
using game::GameState;
using game::GroundAniBase;

namespace {

class PlayThrough : public ScreensFlow {
protected:
    static float YawOf(Vector3 d) { return std::atan2(d.x, d.z) * Mathf::Rad2Deg; }
    static float PitchOf(Vector3 d) {
        return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
    }
    static Vector3 AimPoint(GroundAniBase& a) {
        Collider* c = a.gameObject()->GetComponent<Collider>();
        return a.transform().position() + (c ? c->center : Vector3(0, 0.5f, 0));
    }
    GroundAniBase* Target() {
        GroundAniBase* best = nullptr;
        float bestTurn = 1e9f;
        const Vector3 o = weapon().gunCamera->transform().position();
        const float yaw = YawOf(weapon().gunCamera->transform().forward());
        for (GroundAniBase* a : Animals()) {
            if (a->CurrentHp() <= 0 || !a->gameObject()->activeInHierarchy()) continue;
            const float turn = std::fabs(Mathf::DeltaAngle(yaw, YawOf(a->transform().position() - o)));
            if (turn < bestTurn) bestTurn = turn, best = a;
        }
        return best;
    }
    // The scripted aimer: press, drag so the aiming ray turns onto the animal, let go there.
    void DragOntoAndRelease(Ref<GroundAniBase> target) {
        Press({270.f, 480.f});
        int steady = 0;
        for (int frame = 0; frame < 600; ++frame) {
            if (!gm().nowWeapon || gm().gameState != GameState::Battle || !target) break;  // over meanwhile
            GroundAniBase& a = *target;
            const Vector3 want = AimPoint(a) - weapon().ray.origin;
            const float ey = Mathf::DeltaAngle(YawOf(weapon().ray.direction), YawOf(want));
            const float ep = PitchOf(want) - PitchOf(weapon().ray.direction);
            const Vector2 step(Mathf::Clamp(ey * 2.5f, -8.f, 8.f), Mathf::Clamp(ep * 2.5f, -8.f, 8.f));
            MoveTo(Input::mousePosition() + step);
            // On target when the ray points at the body's centre (the hit itself may name an animal
            // that died this frame).
            const bool on = std::fabs(ey) < 0.4f && std::fabs(ep) < 0.4f;
            steady = on && frame > 40 ? steady + 1 : 0;
            if (steady >= 3) break;
        }
        Release();
        Seconds(1.f);  // the shot, the bolt
    }
};

TEST_F(PlayThrough, FromTheMenuToAWonLevelPaidSavedAndTheNextLevelLoaded) {
    Frame();
    const int money = game::SaveData::Instance().Money();
    Click(stage().btn_Play->gameObject());
    Seconds(1.3f);
    ASSERT_EQ(gm().gameState, GameState::Battle);
    for (int shot = 0; shot < 40 && gm().gameState == GameState::Battle; ++shot) {
        if (!gm().nowWeapon) break;
        GroundAniBase* a = Target();
        ASSERT_TRUE(a) << "no animal left to hunt";
        DragOntoAndRelease(Ref<GroundAniBase>(a));
        if (TopName() == "FailPanel(Clone)" || gm().gameState == GameState::Fail) {
            // Out of bullets in an early level: the free revive, and on.
            ASSERT_TRUE(Until([&] { return TopName() == "FailPanel(Clone)"; }, 3.f));
            Seconds(0.3f);
            Click(dynamic_cast<game::FailPanel*>(game::UIManager::Instance().Top())->btn_Free->gameObject());
            Seconds(1.f);
        }
    }
    ASSERT_TRUE(Until([&] { return TopName() == "SuccessPanel(Clone)"; }, 5.f)) << "the level was not won";
    RecordProperty("winGameSeconds", std::to_string(Time::time()));
    RecordProperty("shots", std::to_string(game::WeaponScript::stats.shots));
    const int score = gm().NowScore();
    const int stars = gm().nowStar;
    EXPECT_EQ(stars, 3);
    auto* won = dynamic_cast<game::SuccessPanel*>(game::UIManager::Instance().Top());
    ASSERT_TRUE(Until([&] { return won->btn_Get->gameObject()->activeInHierarchy(); }));
    EXPECT_EQ(won->text_Money->text, std::to_string(score));
    Click(won->btn_Get->gameObject());
    EXPECT_EQ(game::SaveData::Instance().Money(), money + score);
    ASSERT_TRUE(Until([&] { return !stage().isLoading && SceneManager::LevelScene(); }));
    EXPECT_EQ(gm().nowLevel, 2);
    EXPECT_EQ(SceneManager::LevelScene()->name(), "2");
    EXPECT_EQ(gm().gameState, GameState::Menu);

    // The record on disk, read back afresh.
    Engine::Instance().SendApplicationQuit();
    game::SaveData::ResetInstance();
    game::SaveData2::ResetInstance();
    EXPECT_EQ(game::SaveData::Instance().CompleteLevel, 1);
    EXPECT_EQ(game::SaveData::Instance().Money(), money + score);
    EXPECT_EQ(game::SaveData2::Instance().List_LevelStarCount().at(1), stars);
}

TEST_F(PlayThrough, ASpentMagazineGivenUpReloadsTheSameLevel) {
    GoToLevel(6);
    Click(stage().btn_Play->gameObject());
    Seconds(1.3f);
    ASSERT_EQ(gm().gameState, GameState::Battle);
    // Fire into the sky until the magazine is empty.
    for (int i = 0; i < 120 && gm().BulletNumber() > 0; ++i) {
        Press({270.f, 480.f});
        for (int k = 0; k < 30; ++k) MoveTo(Input::mousePosition() + Vector2(0, -6));
        Release();
        Seconds(1.2f);
    }
    ASSERT_EQ(gm().BulletNumber(), 0);
    ASSERT_TRUE(Until([&] { return TopName() == "FailPanel(Clone)"; }, 4.f));
    Seconds(0.3f);
    Click(dynamic_cast<game::FailPanel*>(game::UIManager::Instance().Top())->btn_No->gameObject());
    ASSERT_TRUE(Until([&] { return gm().gameState == GameState::Menu && !stage().isLoading; }));
    EXPECT_EQ(gm().nowLevel, 6);
    EXPECT_EQ(SceneManager::LevelScene()->name(), "6");
    EXPECT_FALSE(gm().gunObj);
    EXPECT_FALSE(Animals().empty()) << "the level is filled afresh";
    EXPECT_EQ(game::SaveData::Instance().CompleteLevel, 5);
}

}  // namespace
