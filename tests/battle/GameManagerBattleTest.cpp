/*
 * Plays whole battles in a loaded level and checks the manager, the weapon and the battle screen
 * between steps. Simulated time moves through Frame() and Seconds(), so the expected states are
 * tied to delays counted from the call before them. LookAt() aims the weapon by hand in place of
 * player input, and Hud() puts a fake battle panel into the UI manager so that screen changes can
 * be read back. The order in a test matters: the battle has to be running before the weapon, the
 * aim or the animals are used.
 */
#include <chrono>
#include <thread>
// The game manager's battle procedures: weapon set-up and swap, the danger warning, the attack
// turn, and what a bad weapon row does.
#include "animals/MyBloodUI.h"
#include "weapons/IBattleHud.h"
#include "battle/PlayerRole.h"
#include "data/SaveData2.h"
#include "core/UIManager.h"
#include "data/MyData.h"
#include "platform/log/GameError.h"
#include "platform/render/Camera.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HuntFixture.h"

using namespace platform;

namespace {

// The battle screen's parts the weapon and the manager touch.
class FakeHud : public game::UIBase, public game::IBattleHud {
public:
    // The widget pointers stay null until Hud() fills them, and the overrides hand them out as
    // they are.
    Text* label = nullptr;
    Image* icon = nullptr;
    Text* name = nullptr;
    Image* warn = nullptr;
    int added = 0;
    Text* target_describe_txt() override { return label; }
    Image* target_describe_icon() override { return icon; }
    Text* Texr_Bullet() override { return name; }
    Image* waring() override { return warn; }
    void AddBullet(int count) override { added += count; }
};

class BattleWeapon : public HuntFixture {
protected:
    // Turns the view straight at an animal's body.
    void LookAt(game::GroundAniBase& a) {
        // Yaw goes on the weapon root and pitch on the arms, so the two angles are worked out
        // apart. The direction runs from the weapon's camera to a point half a unit above the
        // animal's position, and is turned into the space of the root's parent because the angles
        // set below are local. The root must therefore have a parent.
        Transform& root = gm().gunObj->transform();
        const Vector3 o = weapon().gunCamera->transform().position();
        Vector3 d =
            root.parent()->InverseTransformDirection(a.transform().position() + Vector3(0, 0.5f, 0) - o);
        // Bearing measured from +z towards +x: d = (1, 0, 1) gives 45 degrees.
        root.SetLocalEulerAngles({0, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0});
        // A positive x angle tips the view down, hence the minus sign: d = (0, 1, 1) lies 45
        // degrees up and becomes -45.
        aim().arms->transform().SetLocalEulerAngles(
            {-std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg, 0, 0});
    }
    float CameraControl_Pitch() {
        // An upward tilt has to come out negative, as -40 and not 320, because the defeat test
        // compares it with -30.
        return game::CameraControl::ClampAngle(gm().gunObj->transform().localEulerAngles().x);
    }
    FakeHud& Hud() {
        GameObject* go = GameObject::Create("BattlePanel(Clone)");
        auto* hud = go->AddComponent<FakeHud>();
        hud->label = GameObject::Create("label", &go->transform())->AddComponent<Text>();
        hud->icon = GameObject::Create("icon", &go->transform())->AddComponent<Image>();
        GameObject* back = GameObject::Create("nameBack", &go->transform());
        back->AddComponent<Image>();
        hud->name = GameObject::Create("name", &back->transform())->AddComponent<Text>();
        hud->warn = GameObject::Create("waring", &go->transform())->AddComponent<Image>();
        // Starts hidden, so a frame counted by WarningFrames() is one on which the code under test
        // switched the warning on.
        hud->warn->SetEnabled(false);
        // Registered last, once the widget pointers are set, so a lookup finds a complete panel.
        game::UIManager::Instance().panelDict[game::UIPanelType::BattlePanel] = hud;
        return *hud;
    }
    // Counts the frames on which the warning shows.
    int WarningFrames(FakeHud& hud, float seconds, const std::function<void(int)>& atFrame = {}) {
        int shown = 0;
        // Counts at 60 frames a second: 1.5 s is 90 frames and 4 s is 240.
        const int n = static_cast<int>(seconds * 60.f);
        for (int i = 0; i < n; ++i) {
            // Runs before the frame is stepped, so a message sent at index i already counts in
            // frame i.
            if (atFrame) atFrame(i);
            Frame();
            shown += hud.warn->enabled();
        }
        return shown;
    }
};

TEST_F(BattleWeapon, SetUpFillsTheMagazineAfterATenthAndASwapKeepsTheScore) {
    gm().SetNowLevel(1);
    ASSERT_TRUE(SceneManager::LoadScene("1"));
    Frame();
    // A score other than zero makes the reset in StartBattle visible; the empty magazine does the
    // same for the refill.
    gm().SetNowScore(55);
    gm().SetBulletNumber(0);
    game::StartBattle(0);
    EXPECT_EQ(gm().NowScore(), 0);
    EXPECT_EQ(gm().gameState, game::GameState::Battle);
    Seconds(0.05f);
    EXPECT_EQ(gm().BulletNumber(), 0);
    // Now 0.15 s after the start, just past the tenth of a second; the check before it stood at
    // 0.05 s.
    Seconds(0.1f);
    EXPECT_EQ(gm().BulletNumber(), 8) << "SR01's magazine";
    EXPECT_FALSE(gm().cameraControl->enabled()) << "\"Go\" comes a second later";
    // Brings the total to 1.05 s, past the moment when control is handed to the player.
    Seconds(0.9f);
    EXPECT_TRUE(gm().cameraControl->enabled());
    EXPECT_FALSE(gm().sceneCamera->GetComponent<Camera>()->enabled())
        << "the player looks through the weapon";
    Seconds(0.35f);
    EXPECT_NEAR(weapon().gunCamera->transform().localPosition().z, 0.f, 1e-4f) << "slid in within 0.3 s";

    // Both values differ from what a fresh start leaves, so the swap must keep the one and replace
    // the other.
    gm().SetNowScore(40);
    gm().SetBulletNumber(2);
    // A Ref turns false once its object is destroyed; a plain pointer would dangle and could not
    // be tested after the swap.
    Ref<GameObject> old = gm().gunObj;
    gm().ChangeWeapon(16);
    Frame();
    EXPECT_FALSE(old) << "the old weapon is gone";
    EXPECT_EQ(gm().gunObj.get(), gm().gunClone.get());
    EXPECT_EQ(weapon().id, 16);
    EXPECT_TRUE(gm().cameraControl->enabled()) << "usable at once";
    Seconds(0.15f);
    // The new magazine replaces the two rounds left over; adding to them would give 8.
    EXPECT_EQ(gm().BulletNumber(), 6);
    EXPECT_EQ(gm().NowScore(), 40);
}

TEST_F(BattleWeapon, TheDangerWarningShowsOnceAndNotForAChargeCancelledInTime) {
    Battle(0);
    FakeHud& hud = Hud();
    gm().attackinganimal = 0;
    // A charge cancelled within 0.7 s: nothing.
    gm().SendMyMessage("runtoattack", nullptr, 0.f);
    // Frame 20 is about 0.33 s in, well before the 0.7 s mark, and the 90 frames run on past that
    // mark to catch a late warning.
    EXPECT_EQ(WarningFrames(hud, 1.5f,
                            [&](int i) {
                                if (i == 20) gm().SendMyMessage("cancelruntoattack", nullptr, 0.f);
                            }),
              0);
    EXPECT_TRUE(gm().canShowDanger);
    // A charge that holds: 0.7 s later, for 2.5 s, once.
    gm().SendMyMessage("runtoattack", nullptr, 0.f);
    const int shown = WarningFrames(hud, 4.f);
    // Showing from 0.7 s to 3.2 s covers 2.5 * 60 = 150 of the 240 frames; the margin allows for
    // timers that end a frame early or late.
    EXPECT_NEAR(shown, 150, 3);
    EXPECT_FALSE(gm().canShowDanger);
    // The cancel ends the held charge first, so the next one is a new charge and the spent
    // canShowDanger has to hold it back.
    gm().SendMyMessage("cancelruntoattack", nullptr, 0.f);
    gm().SendMyMessage("runtoattack", nullptr, 0.f);
    EXPECT_EQ(WarningFrames(hud, 4.f), 0) << "at most once per battle";
    // Below zero, a new charge starts nothing until the count is back at one.
    gm().attackinganimal = -1;
    // Allowed again on purpose, so that the negative count alone keeps the warning away.
    gm().canShowDanger = true;
    gm().SendMyMessage("runtoattack", nullptr, 0.f);
    EXPECT_EQ(WarningFrames(hud, 1.5f), 0);
}

TEST_F(BattleWeapon, AnAttackTurnsTheWeaponToTheAnimalOnceAndLocksTheScreenMeanwhile) {
    Battle(0);
    game::GroundAniBase& a = *Animals().at(0);
    GameObject* gun = gm().gunObj.get();
    gm().SendMyMessage("attack", &a.transform(), 0.5f);
    EXPECT_TRUE(gm().hasattacking);
    EXPECT_TRUE(gm().CantMoveScreen);
    // Slightly longer than the 0.5 s passed with the message, so the turn has ended and the lock
    // is released.
    Seconds(0.6f);
    EXPECT_FALSE(gm().CantMoveScreen);
    const Vector3 to = a.transform().position() - gun->transform().position();
    const Vector3 fwd = gun->transform().forward();
    // Compares bearings around the vertical axis and leaves height out. DeltaAngle takes the short
    // way round: 359 against 1 differs by 2, not 358.
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(std::atan2(fwd.x, fwd.z) * Mathf::Rad2Deg,
                                          std::atan2(to.x, to.z) * Mathf::Rad2Deg)),
              2.f)
        << "the weapon faces the attacker";
    const Quaternion after = gun->transform().localRotation();
    // Another animal is the target here, so a turn that was wrongly accepted would show as a
    // changed rotation.
    gm().SendMyMessage("attack", &Animals().at(1)->transform(), 0.5f);
    Seconds(0.6f);
    EXPECT_LT(Angle(gun->transform().localRotation(), after), 0.01f) << "a second attack is ignored";
    EXPECT_FALSE(gm().CantMoveScreen);
}

TEST_F(BattleWeapon, ABadWeaponRowIsOneClearErrorAndLeavesNoWeapon) {
    gm().SetNowLevel(1);
    ASSERT_TRUE(SceneManager::LoadScene("1"));
    Frame();
    // Caught by hand instead of with EXPECT_THROW because the message text is part of what is
    // checked.
    try {
        game::StartBattle(99);
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "weapon 99 is not in the weapon table (ids 0 to 19)");
    }
    // A row whose template is not there.
    game::MyData::myweapondatas[3].prefab_name = "SR99";
    try {
        game::StartBattle(3);
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "weapon 3: no weapon template 'Prefabs/Weapons/SR99'");
    }
    // Calls the set-up step directly with the same broken row: the error must come from there too,
    // not just through StartBattle. The checks below then cover the state left by all three
    // failures.
    EXPECT_THROW(gm().InitPlayerController(3), GameError);
    EXPECT_FALSE(gm().gunObj);
    EXPECT_EQ(gm().gameState, game::GameState::Menu);
    // The weapon table is static and outlives this test, so the real name goes back in.
    game::MyData::myweapondatas[3].prefab_name = "SR04";
}

}  // namespace

namespace {

TEST_F(BattleWeapon, TheDefeatCameraMotionRunsTheListenersAndTheWayBackReloadsTheLevel) {
    Battle(0);
    int failures = 0;
    gm().GameFailure.push_back(game::CallBack<>([&] { ++failures; }, this, "failure"));
    gm().GameExit();
    Seconds(0.5f);
    // Halfway through the motion the view has already tilted, yet the listener must still be
    // waiting.
    EXPECT_EQ(failures, 0);
    EXPECT_LT(CameraControl_Pitch(), -30.f) << "the view tilts up";
    Seconds(0.6f);
    EXPECT_EQ(failures, 1) << "at the end of the motion";
    EXPECT_NEAR(weapon().gunCamera->transform().localPosition().z, 2.f, 1e-3f);

    Ref<GameObject> gun = gm().gunObj;
    gm().FailBackToMain();
    // The level page's black fade, once for the defeat and once asked again here; the scene is
    // prepared on a worker, so the frames wait for it on the wall clock too.
    for (int i = 0; i < 3000 && gm().gameState != game::GameState::Menu; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Seconds(0.6f);
    EXPECT_FALSE(gun) << "the weapon is gone";
    EXPECT_EQ(gm().gameState, game::GameState::Menu);
    EXPECT_TRUE(gm().sceneCamera->GetComponent<Camera>()->enabled());
    EXPECT_EQ(SceneManager::LevelScene()->name(), "1") << "the same level, loaded afresh";
    EXPECT_FALSE(Animals().empty());
}

TEST_F(BattleWeapon, TheCrossHairDescribesTheAnimalOnTheBattleScreen) {
    Battle(0);
    FakeHud& hud = Hud();
    game::GroundAniBase& a = *Animals().at(0);
    Transform& root = gm().gunObj->transform();
    LookAt(a);
    // Gives the aim up to three frames to reach the screen and stops at the first text.
    for (int i = 0; i < 3 && hud.label->text.empty(); ++i) Frame();
    const std::string info = a.GetInfo();
    // GetInfo() holds the name, a line break and then the rest: "deer\n100" would put "100" in the
    // label and "deer" in the name field.
    EXPECT_EQ(hud.label->text, info.substr(info.find('\n') + 1)) << "the money line";
    EXPECT_EQ(hud.name->text, info.substr(0, info.find('\n')));
    EXPECT_TRUE(hud.icon->enabled());
    EXPECT_EQ(gm().targetEnemyInfo.get(), static_cast<game::IShowEnemyInfo*>(&a));
    // Looking away clears it.
    aim().arms->transform().SetLocalEulerAngles({-24, 0, 0});
    root.SetLocalEulerAngles({0, 0, 0});
    weapon().redpoint->SetPosition(weapon().gunCamera->transform().position() +
                                   weapon().gunCamera->transform().forward() * 2.f);
    Frame();
    Frame();
    // The turned view may still meet some collider, and then nothing has to be cleared, so the
    // checks apply just to an empty view.
    if (!weapon().hit.collider) {
        EXPECT_TRUE(hud.label->text.empty());
        EXPECT_FALSE(hud.icon->enabled());
        EXPECT_FALSE(gm().targetEnemyInfo);
    }
}

TEST_F(BattleWeapon, AThrowTakesOneCanAndIgnoresASecondPressUntilTheRelease) {
    Battle(0);
    auto* role = gm().gunObj->GetComponentInChildren<game::PlayerRole>();
    ASSERT_TRUE(role && role->hand);
    // Puts a fish can in stock for the throw.
    game::SaveData2::Instance().AddFoods(game::MyEnemyData::Food::can_fish);
    role->ThrowCan(game::MyEnemyData::Food::can_fish);
    EXPECT_FALSE(role->canthrow);
    role->ThrowCan(game::MyEnemyData::Food::can_mutton);  // busy: ignored
    // Still the first can's name, which shows that the second press changed nothing.
    EXPECT_EQ(role->canname, "can_fish");
    Seconds(0.8f);
    EXPECT_TRUE(role->canthrow) << "the throw's clip reached OnThrowOver";
}

}  // namespace

namespace {

TEST_F(BattleWeapon, AChargingAnimalKeepsItsHealthBarWhenTheCrossHairLeavesIt) {
    Battle(0);
    auto animals = Animals();
    ASSERT_GE(animals.size(), 2u);
    // Kept outside the loop so that the charging round goes on with animals the wandering round
    // has not tried.
    size_t next = 0;
    for (int charging = 0; charging < 2; ++charging) {
        SCOPED_TRACE(charging ? "charging" : "wandering");
        // The next animal the cross-hair can be put on (one standing close may hide behind the ground).
        game::GroundAniBase* picked = nullptr;
        for (; next < animals.size() && !picked; ++next) {
            LookAt(*animals[next]);
            Frame();
            // The cast picks the animal's IEnemyBloodUI part, whose address can differ from that
            // of the animal itself.
            if (weapon().lasthitc.get() == static_cast<game::IEnemyBloodUI*>(animals[next])) picked = animals[next];
        }
        ASSERT_TRUE(picked) << "no animal left to aim at";
        game::GroundAniBase& a = *picked;
        if (charging) {
            ASSERT_TRUE(a.ChangeState(game::AnimalState::runtoattack));
        }
        // Aims again because the animal may have moved in the frame before or changed state just
        // now.
        LookAt(a);
        Frame();
        ASSERT_EQ(weapon().lasthitc.get(), static_cast<game::IEnemyBloodUI*>(&a));
        ASSERT_TRUE(a.bloodUI && a.bloodUI->visible());
        gm().gunObj->transform().SetLocalEulerAngles({0, 0, 0});
        aim().arms->transform().SetLocalEulerAngles({-24, 0, 0});
        weapon().redpoint->SetPosition(weapon().gunCamera->transform().position() +
                                       weapon().gunCamera->transform().forward() * 2.f);
        Frame();
        ASSERT_FALSE(weapon().hit.collider) << "the view is on the sky";
        // The same look away must hide the bar in round 0, wandering, and keep it in round 1,
        // charging.
        EXPECT_EQ(a.bloodUI->visible(), charging == 1);
    }
}

}  // namespace
