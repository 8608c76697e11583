// The pause card, through the pointer and the window's own events: the back arrow opens it, game
// time stops under it (animals, the view, the trigger), resume carries on where the hunt was and
// leave goes back to the level list unwon; losing the window's focus or hiding the page pauses the
// same way, and the release a lost window makes does not fire.
#include "support/ScreensFixture.h"

#include "battle/PausePanel.h"
#include "platform/scene/Engine.h"

using namespace platform;
using game::PausePanel;

namespace {

class PauseFlow : public ScreensFlow {
protected:
    PausePanel& card() { return *dynamic_cast<PausePanel*>(game::UIManager::Instance().Top()); }
    std::vector<Vector3> AnimalPlaces() {
        std::vector<Vector3> out;
        for (auto* a : Animals()) out.push_back(a->transform().position());
        return out;
    }
    float Yaw() { return game::CameraControl::ClampAngle(aim().transform().localEulerAngles().y); }
};

TEST_F(PauseFlow, TheBackArrowPausesTheHuntAndResumeCarriesOnWhereItWas) {
    PlayLevel();
    Seconds(0.5f);
    Click(battle().btn_Back->gameObject());
    ASSERT_EQ(TopName(), "PausePanel(Clone)");
    EXPECT_TRUE(PausePanel::IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.f);
    const float gameTime = Time::time();
    const auto places = AnimalPlaces();
    ASSERT_FALSE(places.empty());
    const float yaw = Yaw();
    const int bullets = gm().BulletNumber();
    // Two seconds under the card, a finger dragging over it and letting go.
    Press({100, 300});
    for (int i = 0; i < 60; ++i) MoveTo({100.f + 4.f * static_cast<float>(i), 300});
    Release();
    Seconds(1.f);
    EXPECT_EQ(Time::time(), gameTime) << "game time stands still";
    EXPECT_EQ(AnimalPlaces(), places) << "the animals wait";
    EXPECT_FLOAT_EQ(Yaw(), yaw) << "the view stays";
    EXPECT_EQ(gm().BulletNumber(), bullets) << "nothing fired";
    EXPECT_EQ(TopName(), "PausePanel(Clone)") << "a tap beside the buttons keeps the card";

    Click(card().btn_Resume->gameObject());
    EXPECT_EQ(TopName(), "BattlePanel(Clone)");
    EXPECT_FALSE(PausePanel::IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(gm().CantMoveScreen);
    Seconds(1.f);
    EXPECT_GT(Time::time(), gameTime + 0.9f);
    EXPECT_NE(AnimalPlaces(), places) << "the hunt goes on";
    EXPECT_EQ(gm().gameState, game::GameState::Battle);
    EXPECT_EQ(gm().BulletNumber(), bullets) << "the resume tap fired nothing";
}

TEST_F(PauseFlow, LeavingFromTheCardGoesBackToTheLevelListUnwon) {
    PlayLevel();
    Click(battle().btn_Back->gameObject());
    ASSERT_EQ(TopName(), "PausePanel(Clone)");
    EXPECT_EQ(gm().gameState, game::GameState::Battle) << "the arrow asks first";
    Click(card().btn_Leave->gameObject());
    ASSERT_TRUE(Until([&] { return gm().gameState == game::GameState::Menu; }, 15.f));
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(PausePanel::IsPaused());
    EXPECT_EQ(game::SaveData::Instance().CompleteLevel, 0) << "the level is not won";
    EXPECT_FALSE(gm().gunObj) << "the weapon is put away";
}

TEST_F(PauseFlow, ALostWindowOrAHiddenPagePausesAndTheReleaseItCausesFiresNothing) {
    PlayLevel();
    const int bullets = gm().BulletNumber(), shots = game::WeaponScript::stats.shots;
    Raise();
    ASSERT_TRUE(weapon().isAiming);
    Time::SetTimeScale(0.01f);  // a sniper bullet's slow motion: it comes back after the pause
    // The window loses focus with the finger down: the backend lets go of the pointer there.
    Engine::Instance().SendApplicationFocus(false);
    Release();
    Seconds(0.5f);
    ASSERT_EQ(TopName(), "PausePanel(Clone)");
    EXPECT_EQ(game::WeaponScript::stats.shots, shots);
    EXPECT_EQ(gm().BulletNumber(), bullets);
    EXPECT_FALSE(weapon().isAiming) << "the raised weapon came down";
    Engine::Instance().SendApplicationFocus(true);
    EXPECT_TRUE(PausePanel::IsPaused()) << "coming back shows the card: the player resumes";
    Click(card().btn_Resume->gameObject());
    EXPECT_EQ(Time::timeScale(), 0.01f);
    Time::SetTimeScale(1.f);

    // The page hidden (or the app sent to the background) pauses the same way, once.
    Engine::Instance().SendApplicationPause(true);
    Engine::Instance().SendApplicationFocus(false);
    Frame();
    EXPECT_EQ(TopName(), "PausePanel(Clone)");
    EXPECT_EQ(Time::timeScale(), 0.f);
    Click(card().btn_Resume->gameObject());
    EXPECT_EQ(TopName(), "BattlePanel(Clone)");
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(PauseFlow, OutsideAHuntLosingFocusOpensNothing) {
    Frame();
    Engine::Instance().SendApplicationFocus(false);
    Frame();
    EXPECT_FALSE(PausePanel::IsPaused());
    EXPECT_NE(TopName(), "PausePanel(Clone)");
    EXPECT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
