// Firing on release: when a release fires, what it spends, bursts and pellets, misses.
#include <cmath>

#include "data/MyData.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Resources.h"
#include "platform/ui/EventSystem.h"
#include "services/AudioType.h"
#include "support/HuntFixture.h"

using namespace platform;
using game::BulletScript;

namespace {

// Fixture for the release tests. Each test that fires calls Battle first, then LookAtSky to pose
// the weapon, Raise to bring it up and Release to let go. With the ray pointing at empty sky, no
// shot is mixed up with the effects of a hit.
class WeaponFire : public HuntFixture {
protected:
    // Looks up into the sky so the ray hits nothing.
    void LookAtSky() {
        // A negative pitch looks up, so this tips the arms 24 degrees above level.
        aim().arms->transform().SetLocalEulerAngles({-24.f, 0.f, 0.f});
        // The red dot on the scope camera's line of sight, whatever the model's proportions.
        weapon().weaponSway = false;
        Transform& gun = weapon().gunCamera->transform();
        // Sway is switched off first, so that it cannot move the dot off the line it is placed on
        // here, two units ahead of the camera.
        weapon().redpoint->SetPosition(gun.position() + gun.forward() * 2.f);
    }
    int bulletsBroadcast = 0;
    // Starts at -1, which is no possible bullet count, so a test that heard no broadcast cannot
    // pass by chance.
    int lastBroadcastNow = -1;
    void ListenBullets() {
        // Counts broadcasts from this call on. A test that wants only its own shots counted must
        // call it after Battle.
        game::EventCenter::AddListener(game::EventTypeEnum::Text_BulletNumByString,
                                       game::CallBack<int, int>(
                                           [this](int now, int) {
                                               ++bulletsBroadcast;
                                               lastBroadcastNow = now;
                                           },
                                           this, "bullets"));
    }
    void TearDown() override {
        // The listener captures this fixture, which is destroyed after TearDown, so it has to be
        // gone by then or a later broadcast would call into a dead object.
        game::EventCenter::Clear();
        HuntFixture::TearDown();
    }
};

TEST_F(WeaponFire, ReleaseFiresOnlyOnceTheRaiseIsCompleteAndABulletIsLeft) {
    // The normalised time is the share of the clip played: 0.5 is halfway up, 1.0 the very end,
    // 1.7 held on past it.
    struct Case {
        const char* what;
        float aimTime;  // normalised time of "Aim" at the release
        int bullets;
        bool fires;
    } cases[] = {
        {"exactly raised", 1.0f, 8, true},
        {"held on after the raise", 1.7f, 8, true},
        {"still rising", 0.5f, 8, false},
        {"raised, empty magazine", 1.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh world by calling SetUp and TearDown by hand. The test framework
        // also calls each of them once around the whole body, so both have to bear being run twice
        // in a row.
        SetUp();
        Battle(0);  // sniper rifle
        LookAtSky();
        Raise();
        // Set only after the raise, so that the empty magazine case reaches the release with the
        // weapon already up.
        gm().SetBulletNumber(c.bullets);
        const int shotsBefore = game::WeaponScript::stats.shots;
        // Jumps the animation straight to the wanted moment, overriding how far Raise had brought
        // it, so that the release in the next line is judged at exactly that time.
        animator().Play("Aim", 0, c.aimTime);
        Release();
        EXPECT_EQ(game::WeaponScript::stats.shots - shotsBefore, c.fires ? 1 : 0);
        EXPECT_EQ(gm().BulletNumber(), c.fires ? c.bullets - 1 : c.bullets)
            << "a shot spends one, no shot none";
        EXPECT_EQ(ActiveBullets().size(), c.fires ? 1u : 0u);
        if (c.aimTime < 1.f) {
            const auto st = animator().GetCurrentAnimatorStateInfo(0);
            EXPECT_TRUE(st.IsName("Back")) << "the weapon lowers from where it got to";
        }
        TearDown();
    }
}

// Dragging the finger back off the bottom of the screen and letting go there lowers the weapon and
// spends nothing, whether the finger rested in the bottom band first or flicked out past the edge
// in one move; a release just above the band still fires.
TEST_F(WeaponFire, LettingGoOffTheBottomEdgeLowersTheWeaponWithoutAShot) {
    struct Case {
        const char* what;
        float y;      // where the finger is let go (pixels from the bottom of a 960 screen)
        bool rested;  // it stayed there a while before the release
        bool fires;
    } cases[] = {
        {"in the middle", 480.f, true, true},
        {"just above the bottom band", 70.f, true, true},
        {"rested in the bottom band", 20.f, true, false},
        {"flicked below the screen", -40.f, false, false},
        {"flicked onto the bottom edge", 0.f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Battle(0);  // sniper rifle
        LookAtSky();
        Raise();
        ASSERT_TRUE(weapon().isAiming);
        const int bullets = gm().BulletNumber(), shots = game::WeaponScript::stats.shots;
        if (c.rested) {
            // Walks the finger down 40 pixels a move and clamps the last step. For 70 the moves go
            // 440, 400 and so on to 80, then max(40, 70) gives 70. For 480 the loop does not run
            // and the finger stays put.
            for (float y = 480.f; y > c.y; y -= 40.f) MoveTo({270.f, std::max(y - 40.f, c.y)});
            Seconds(0.4f);
            // For the rested cases the aim must already be dropped before the release, not because
            // of it.
            EXPECT_EQ(weapon().isAiming, c.fires) << "a finger resting on the bottom band lowers the weapon";
            Release();
        } else {
            // The release carries its own position with no move before it, so the decision has to
            // look at where the finger was let go and not at where it last rested.
            Frame([&] { Input::Feed::PointerUp({270.f, c.y}); });
        }
        EXPECT_EQ(game::WeaponScript::stats.shots - shots, c.fires ? 1 : 0);
        EXPECT_EQ(gm().BulletNumber(), c.fires ? bullets - 1 : bullets);
        if (!c.fires) {
            EXPECT_EQ(ActiveBullets().size(), 0u);
            // Gives the lowering animation and the zoom time to finish before both are checked.
            Seconds(0.5f);
            EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "lowered";
            EXPECT_NEAR(weapon().gunCamera->fieldOfView, weapon().defaultFov, 0.5f) << "the zoom is back out";
        }
        TearDown();
    }
}

// After a sniper shot the scope comes down in about half a second, not a whole one.
TEST_F(WeaponFire, TheSniperRecoversFromAShotInUnderHalfASecondOfKick) {
    Battle(0);
    LookAtSky();
    Raise();
    Release();
    // Without this the check after the wait would also pass if the shot had never started its
    // kick.
    ASSERT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("AimShoot"));
    Seconds(0.6f);
    EXPECT_FALSE(animator().GetCurrentAnimatorStateInfo(0).IsName("AimShoot"));
    Raise();
    EXPECT_TRUE(weapon().isAiming) << "ready to aim again";
}

TEST_F(WeaponFire, InfiniteAmmoSpendsNothingButTheCountIsStillBroadcast) {
    Battle(12);  // pistol
    LookAtSky();
    // Listening starts after Battle, so counts broadcast while the hunt is set up are not included
    // in the three expected below.
    ListenBullets();
    gm().SetInfinitiAmmo(true);
    const int full = gm().BulletNumber();
    for (int i = 0; i < 3; ++i) {
        Raise();
        Release();
        // Lets the shot play out before the next raise.
        Seconds(0.5f);
    }
    EXPECT_EQ(game::WeaponScript::stats.shots, 3);
    EXPECT_EQ(gm().BulletNumber(), full);
    EXPECT_EQ(bulletsBroadcast, 3);
    EXPECT_EQ(lastBroadcastNow, full);
}

TEST_F(WeaponFire, SmgBurstSpendsOneBulletAndFiresFiveFollowingTheAim) {
    Battle(18);  // SMG03: five a burst
    ASSERT_EQ(weapon().autoFireNum, 5);
    LookAtSky();
    Raise();
    const int before = gm().BulletNumber();
    Release();
    std::vector<float> times;
    std::vector<Vector3> targets;
    size_t seen = 0;
    // Records the time and target of each bullet that is new in the pool's list since the last
    // call. It relies on new bullets being appended, as seen is an index into that list.
    auto note = [&] {
        auto all = game::GameObjectPool::Instance().gameObjectPool["Bullet_Prefab"];
        while (seen < all.size()) {
            times.push_back(Time::time());
            targets.push_back(all[seen]->GetComponent<BulletScript>()->targetpos);
            ++seen;
        }
    };
    // The first bullet leaves with the release itself, so it is noted before any further frame
    // runs.
    note();
    // Five bullets need four gaps of 0.06 seconds, 0.24 in all. Thirty frames outlast that, so a
    // sixth bullet would show up too.
    for (int i = 0; i < 30; ++i) {
        // Turn the view a little every frame: later bullets must follow.
        aim().transform().SetLocalEulerAngles({0.f, aim().transform().localEulerAngles().y + 0.5f, 0.f});
        Frame();
        note();
    }
    EXPECT_EQ(gm().BulletNumber(), before - 1);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) {
        // A bullet can only leave on a frame, so a gap may be off by up to one frame.
        EXPECT_NEAR(times[i] - times[i - 1], 0.06f, 1.f / 60.f + 1e-4f);
        // A miss is aimed 10000 units out, where one frame's turn of half a degree shifts the
        // target by roughly 80 units. A shift under 10 therefore means the aim was not taken
        // afresh.
        EXPECT_GT(glm::length(targets[i] - targets[i - 1]), 10.f) << "bullet " << i << " kept the old aim";
    }
    EXPECT_FALSE(weapon().isAutoFireing);
}

TEST_F(WeaponFire, ShotgunFiresItsFourPelletsOverFourFrames) {
    Battle(7);  // ShotGun01: four pellet points
    ASSERT_EQ(weapon().shotGunBulletPosList.size(), 4u);
    LookAtSky();
    Raise();
    const int before = gm().BulletNumber();
    Release();
    auto count = [] { return game::GameObjectPool::Instance().gameObjectPool["Bullet_Prefab"].size(); };
    // The first entry is taken right after the release, before any further frame.
    std::vector<size_t> perFrame{count()};
    for (int i = 0; i < 4; ++i) {
        Frame();
        perFrame.push_back(count());
    }
    // One pellet appears per frame. The repeated 4 shows that no fifth follows.
    EXPECT_EQ(perFrame, (std::vector<size_t>{1, 2, 3, 4, 4}));
    EXPECT_EQ(gm().BulletNumber(), before - 1);
    const auto& points = weapon().shotGunBulletPosList;
    EXPECT_NEAR(Angle(points[0]->localRotation(), Quaternion(1, 0, 0, 0)), 0.f, 1e-3f)
        << "the first keeps its place";
    for (size_t i = 1; i < points.size(); ++i) {
        // Angles can read back wrapped, such as 359 for -1, so ClampAngle brings them to a signed
        // value before the limit of two degrees is checked.
        const Vector3 e = points[i]->localEulerAngles();
        EXPECT_LE(std::fabs(game::CameraControl::ClampAngle(e.x)), 2.001f);
        EXPECT_LE(std::fabs(game::CameraControl::ClampAngle(e.y)), 2.001f);
    }
}

TEST_F(WeaponFire, AMissAimsAtTheRaysDirectionTimesTenThousandAndWaitsOutItsTimer) {
    Battle(12);
    LookAtSky();
    Raise();
    Release();
    auto bullets = ActiveBullets();
    ASSERT_EQ(bullets.size(), 1u);
    // The target is the direction alone, scaled up, without the ray's origin added.
    const Vector3 expected = weapon().ray.direction * 10000.f;
    EXPECT_LT(glm::length(bullets[0]->targetpos - expected), 1e-2f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    // The two waits bracket the timer: the bullet must still be out 0.2 seconds before its
    // lifetime ends and be gone about 0.2 seconds after.
    Seconds(bullets[0]->lifetime() - 0.2f);
    EXPECT_EQ(ActiveBullets().size(), 1u);
    Seconds(0.4f);
    EXPECT_TRUE(ActiveBullets().empty()) << "the switch-off timer returns it to the pool";
}

}  // namespace

namespace {

TEST_F(WeaponFire, HoldingWhileAScreenElementIsSelectedDoesNotAim) {
    Battle(12);
    LookAtSky();
    GameObject* field = GameObject::Create("SomeField");
    Press(Centre());
    EventSystem::EnsureExists().SetSelectedGameObject(field);  // e.g. a text field took the focus
    // The finger is held for a while, so that a missing aim comes from the selection and not from
    // too short a press.
    Seconds(0.6f);
    EXPECT_FALSE(weapon().isAiming);
    EXPECT_FALSE(animator().GetBool("Aim"));
    Release();
    EXPECT_EQ(game::WeaponScript::stats.shots, 0);
    // Clearing the selection and raising again shows that the selected element alone held the aim
    // back.
    EventSystem::EnsureExists().SetSelectedGameObject(nullptr);
    Raise();
    EXPECT_TRUE(weapon().isAiming);
}

TEST_F(WeaponFire, WeaponSoundNamesFollowTheWeaponIdAndOnlyExistingAimSoundsAreCalled) {
    // The number picks the suffix: 0 gives the bare name, 1 to 3 add one, and 7, which has none,
    // falls back to the bare name. A name is built even where no such sound exists, which the last
    // column records.
    struct Case {
        int id, num;
        const char* name;
        bool exists;
    } cases[] = {
        {2, 0, "SR03", true},           {2, 1, "SR03_换弹", true},      {2, 2, "SR03_上膛", true},
        {7, 2, "ShotGun01_上膛", true}, {13, 3, "Pistol02_瞄准", true}, {12, 3, "Pistol01_瞄准", false},
        {16, 1, "SMG01_换弹", true},    {19, 0, "SMG04", true},         {16, 2, "SMG01_上膛", false},
        {5, 7, "SR06", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::WeaponScript::WeaponSoundName(c.id, c.num), c.name);
        EXPECT_EQ(game::ParseAudioType(c.name).has_value(), c.exists) << c.name;
    }
    // The raise calls the aiming sound only on a weapon that has one.
    auto aimEvents = [](const char* prefab) {
        GameObject* go = Resources::Instantiate(std::string("Prefabs/Weapons/") + prefab);
        const auto* st = go->GetComponentInChildren<Animator>()->controller()->layers[0].FindState("Aim");
        int n = 0;
        // The comparison adds 1 or 0. An event stores its call together with the argument, so the
        // text must match in full.
        for (const auto& e : st->events) n += e.function == "PlayWeaponAudioSource(3)";
        Destroy(go);
        return n;
    };
    EXPECT_EQ(aimEvents("Pistol02"), 1);
    EXPECT_EQ(aimEvents("Pistol01"), 0);
    EXPECT_EQ(aimEvents("SR03"), 0);
}

TEST_F(WeaponFire, EveryWeaponRowHasATemplateWithItsWorkingParts) {
    for (const game::MyWeaponData& row : game::MyData::myweapondatas) {
        SCOPED_TRACE(row.prefab_name);
        GameObject* go = Resources::Instantiate("Prefabs/Weapons/" + row.prefab_name);
        ASSERT_TRUE(go);
        auto* cc = go->GetComponent<game::CameraControl>();
        // Passing true includes inactive children in the search.
        auto* ws = go->GetComponentInChildren<game::WeaponScript>(true);
        ASSERT_TRUE(cc && ws);
        EXPECT_TRUE(cc->arms && cc->arms->name == "Arms");
        EXPECT_EQ(go->transform().Find("Arms/GunCamera"), &ws->gunCamera->transform());
        EXPECT_TRUE(ws->maincamera && ws->redpoint && ws->fireParticle && ws->item_bullet && ws->animator);
        // Comparing two conditions checks both directions: an SR row must have the camera, and any
        // other row must not. The next two lines do the same for pellet points and bursts.
        EXPECT_EQ(ws->SRCamera.get() != nullptr, row.Type == "SR");
        EXPECT_EQ(ws->shotGunBulletPosList.empty(), row.Type != "ShotGun");
        EXPECT_EQ(ws->autoFireNum > 1, row.Type == "SMG");
        // States are looked up by name, as the tests above do with Aim, AimShoot and Back, so a
        // renamed state would break them.
        for (const char* st : {"Aim", "AimShoot", "Back", "Reload", "Reload 0"})
            EXPECT_TRUE(ws->animator->controller()->layers[0].FindState(st)) << st;
        EXPECT_TRUE(ws->animator->HasParameter("Aim") && ws->animator->HasParameter("throw"));
        Destroy(go);
    }
}

}  // namespace
