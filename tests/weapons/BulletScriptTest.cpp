// What a bullet does with what the aiming ray hit: damage, startle, bullet time, trees, reuse.
#include <cmath>
#include <map>

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "support/HuntFixture.h"
#include "weapons/Treespr.h"

using namespace platform;
using game::AnimalState;
using game::BulletScript;
using game::GroundAniBase;

namespace {

// The tests cast no aiming ray: they hand Active a hit point and a collider picked by these
// helpers. An animal's own collider stands for a body hit, the one on its "head" child for a head
// hit, and null for a miss.
class BulletHit : public HuntFixture {
protected:
    Collider* HeadOf(GroundAniBase& a) {
        Transform* h = a.transform().Find("head");
        return h ? h->gameObject()->GetComponent<Collider>() : nullptr;
    }
    Collider* BodyOf(GroundAniBase& a) { return a.gameObject()->GetComponent<Collider>(); }
    Collider* Tagged(const char* tag) {
        for (Collider* c : GameObject::FindObjectsOfType<Collider>())
            if (c->gameObject()->CompareTag(tag)) return c;
        return nullptr;
    }
    Transform* Gun() { return &weapon().gunCamera->transform(); }
};

TEST_F(BulletHit, AHeadShotDealsDoubleWithACriticalNumberAndABodyShotSingle) {
    Battle(12);  // a pistol: resolved at once
    auto animals = Animals();
    ASSERT_GE(animals.size(), 2u);
    GroundAniBase& a = *animals[0];
    GroundAniBase& b = *animals[1];
    // Far more health than one shot takes, so both animals survive and the loss can be read off
    // exactly.
    a._currentHp = b._currentHp = 1000;
    weapon().mData.power = 30;

    // The third argument marks a sniper shot and the fourth is the startle radius, both off here.
    // Power 30 doubled takes 60, leaving 940.
    PoolBullet().Active(a.transform().position(), HeadOf(a), false, 0.f, Gun());
    EXPECT_EQ(a.CurrentHp(), 1000 - 60);
    ASSERT_EQ(CombatText::Active().size(), 1u);
    EXPECT_EQ(CombatText::Active()[0].text, "60");
    const Color critical = CombatText::Active()[0].color;

    // A second animal takes the body shot, so its loss of 30 is not mixed with the 60 from the
    // head shot.
    PoolBullet().Active(b.transform().position(), BodyOf(b), false, 0.f, Gun());
    EXPECT_EQ(b.CurrentHp(), 1000 - 30);
    ASSERT_EQ(CombatText::Active().size(), 2u);
    EXPECT_EQ(CombatText::Active()[1].text, "30");
    EXPECT_NE(CombatText::Active()[1].color, critical) << "only the head shot reads as critical";
}

TEST_F(BulletHit, TheStartleRadiusMakesAnimalsChargeOrFleeByTheirAttackRatio) {
    Battle(12);
    auto animals = Animals();
    ASSERT_GE(animals.size(), 3u);
    Collider* ground = Tagged("sceneobj");
    ASSERT_TRUE(ground);
    // Hit the ground beside the first animal: give the others alternating tempers.
    const Vector3 at = animals[0]->transform().position() + Vector3(1, 0, 0);
    std::map<GroundAniBase*, bool> near;
    for (size_t i = 0; i < animals.size(); ++i) {
        // The two values sit on either side of the limit of 50: odd positions get 50 and should
        // charge, even ones get 49 and should not.
        animals[i]->_atkHp = i % 2 ? 50 : 49;
        near[animals[i]] = Distance(animals[i]->transform().position(), at) <= 20.f;
    }
    // Everyone has to be wandering beforehand, or a changed state afterwards would prove nothing
    // about the shot.
    for (auto* a : animals) ASSERT_EQ(a->state(), AnimalState::wander);
    PoolBullet().Active(at, ground, false, 20.f, Gun());
    int charged = 0, fled = 0;
    for (auto* a : animals) {
        if (!near[a]) {
            EXPECT_EQ(a->state(), AnimalState::wander) << "out of reach";
        } else if (a->attackRatio() >= 50) {
            EXPECT_EQ(a->state(), AnimalState::runtoattack);
            ++charged;
        } else {
            EXPECT_NE(a->state(), AnimalState::wander) << "below 50 flees or runs off";
            ++fled;
        }
    }
    // Animal 0 stands one metre from the hit with a ratio of 49, so at least one must flee. No
    // minimum is set for chargers, because the test does not place the others and none with 50
    // need be in reach.
    EXPECT_GE(fled, 1);
    EXPECT_TRUE(ActiveBullets().empty()) << "a ground hit switches the bullet off";
    GameObject* light = GameObject::Find("ShowModelLight");
    ASSERT_TRUE(light && light->transform().childCount() > 0);
    EXPECT_LT(Distance(light->transform().GetChild(0)->position(), at), 1e-3f)
        << "the dust rises where it hit";
    (void)charged;
}

// Sniper hits fly in bullet time and resolve on landing; every other path stays at scale 1; each
// hit is resolved exactly once and the bullet goes back to the pool.
TEST_F(BulletHit, OnlyASniperHitOnAnAnimalSlowsTimeAndEveryHitResolvesOnce) {
    // `sr` chooses both the weapon (0 for the sniper, 12 for the pistol) and the flag given to
    // Active; `scale` is the time scale expected straight after the shot.
    struct Case {
        const char* what;
        const char* target;  // "animal", "ground", "none"
        bool sr;
        float scale;
    } cases[] = {
        {"sniper on an animal", "animal", true, 0.01f},
        {"pistol on an animal", "animal", false, 1.f},
        {"sniper on the ground", "ground", true, 1.f},
        {"sniper miss", "none", true, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh hunt by calling SetUp and TearDown by hand. GoogleTest still runs
        // its own pair around the whole body, so the fixture must bear two SetUps in a row at the
        // start and two TearDowns at the end.
        SetUp();
        Battle(c.sr ? 0 : 12);
        GroundAniBase& a = *Animals().at(0);
        a._currentHp = 1000;
        weapon().mData.power = 10;
        Collider* col = std::string(c.target) == "animal"   ? BodyOf(a)
                        : std::string(c.target) == "ground" ? Tagged("sceneobj")
                                                            : nullptr;
        BulletScript& bullet = PoolBullet();
        bullet.Active(a.transform().position(), col, c.sr, 0.f, Gun());
        EXPECT_FLOAT_EQ(Time::timeScale(), c.scale);
        if (c.sr && col == BodyOf(a)) {
            EXPECT_EQ(a.CurrentHp(), 1000) << "the hit waits for the landing";
            for (Camera* cam : gm().gunObj->GetComponentsInChildren<Camera>(true))
                EXPECT_EQ(cam->cullingMask, 0) << "the weapon's cameras are blanked";
        }
        Seconds(1.f);  // the flight, at a hundredth of real time, takes about a second
        // Gives a slow flight extra frames but stops as soon as the bullet is switched off. A miss
        // has no collider and skips the wait.
        for (int i = 0; i < 600 && bullet.gameObject()->activeSelf() && col; ++i) Frame();
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
        if (col == BodyOf(a)) {
            // Power 10 takes 1000 to 990; a hit resolved twice would leave 980, and one never
            // resolved 1000.
            EXPECT_EQ(a.CurrentHp(), 990) << "resolved exactly once";
            EXPECT_FALSE(bullet.gameObject()->activeSelf());
            for (Camera* cam : gm().gunObj->GetComponentsInChildren<Camera>(true))
                EXPECT_NE(cam->cullingMask, 0) << "the cameras are given back";
        }
        TearDown();
    }
}

TEST_F(BulletHit, AReusedBulletStartsLikeAFreshOne) {
    Battle(0);
    GroundAniBase& a = *Animals().at(0);
    a._currentHp = 1000;
    weapon().mData.power = 1;
    BulletScript* first = nullptr;
    for (int shot = 0; shot < 3; ++shot) {
        BulletScript& b = PoolBullet();
        if (!first) first = &b;
        EXPECT_EQ(&b, first) << "the pool hands the same bullet out again";
        // Guards against the factor piling up on reuse: multiplying the previous lifetime instead
        // of the template's would give 16 on the second shot.
        EXPECT_FLOAT_EQ(b.lifetime(), 4.f * 1.f) << "four times the template's, every time";
        b.Active(a.transform().position(), BodyOf(a), true, 0.f, Gun());
        for (int i = 0; i < 900 && b.gameObject()->activeSelf(); ++i) Frame();
        // The bullet must be back in the pool before the next round, which expects to be handed
        // the same one.
        ASSERT_FALSE(b.gameObject()->activeSelf());
        EXPECT_EQ(b.bulletObj->childCount(), 2) << "its look and one slow-motion rig, never more";
    }
    EXPECT_EQ(a.CurrentHp(), 997);
}

TEST_F(BulletHit, TreesFallFourInTenSwayOtherwiseAndAFallenTreeSinksAway) {
    Battle(12);
    std::vector<game::Treespr*> trees = GameObject::FindObjectsOfType<game::Treespr>();
    ASSERT_GE(trees.size(), 100u);
    int fell = 0;
    for (size_t i = 0; i < 100; ++i) {
        Collider* c = trees[i]->gameObject()->GetComponent<Collider>();
        ASSERT_TRUE(c && trees[i]->gameObject()->CompareTag("Tree"));
        PoolBullet().Active(trees[i]->transform().position(), c, false, 0.f, Gun());
        // Either flag marks a tree as falling, so each felled tree adds one to the count.
        fell += trees[i]->flag || trees[i]->flag1;
    }
    // At four in ten, 100 trees give 40 falls on average with a standard deviation of about 4.9,
    // so the band of 12 either way allows for ordinary luck.
    EXPECT_GE(fell, 28);
    EXPECT_LE(fell, 52);

    game::Treespr* fallen = nullptr;
    game::Treespr* swaying = nullptr;
    // The conditional picks which pointer to assign, so each ends up at the last tree of its kind,
    // or stays null if there was none.
    for (size_t i = 0; i < 100; ++i) (trees[i]->flag || trees[i]->flag1 ? fallen : swaying) = trees[i];
    ASSERT_TRUE(fallen && swaying);
    // Tells later whether the tree still exists; the plain `fallen` pointer must not be followed
    // once the tree has been removed.
    Ref<GameObject> fallenObj(fallen->gameObject());
    const float startY = fallen->transform().position().y;
    const Quaternion swayStart = swaying->transform().rotation();
    // The sway's four parts last 0.6 s together and cancel out, so after 1.6 s the tree should be
    // back at its starting rotation.
    Seconds(1.6f);
    EXPECT_LT(Angle(swaying->transform().rotation(), swayStart), 0.01f) << "+0.2 s, -0.2 s, +0.1 s, -0.1 s";
    EXPECT_FALSE(swaying->flag3 || swaying->flag4);
    ASSERT_TRUE(fallenObj);
    EXPECT_TRUE(fallen->flag2) << "fallen, now sinking";
    EXPECT_TRUE(fallen->transform().Find("jida-shu(Clone)")) << "the stump it leaves";
    // Sinking 0.01 per frame at 60 frames a second, a depth of 3, say, would take 300 frames or 5
    // s; the extra half second is margin.
    Seconds(game::Treespr::kSinkDepth / 0.01f / 60.f + 0.5f);
    EXPECT_FALSE(fallenObj) << "removed once it has sunk away";
    (void)startY;
}

// The bullet camera of a sniper shot stays upright for the whole flight, and a trunk standing
// where the camera would pass (behind and beside the bullet) never comes between the camera and
// the bullet: the camera is pulled in front of it.
TEST_F(BulletHit, TheBulletCameraStaysUprightAndNeverPassesThroughATrunk) {
    Battle(0);
    GroundAniBase& a = *Animals().at(0);
    a._currentHp = 1000;
    BulletScript& bullet = PoolBullet();
    bullet.Active(a.transform().position(), BodyOf(a), true, 0.f, Gun());
    ASSERT_TRUE(bullet.CameraClone);
    Camera* cam = bullet.CameraClone->gameObject()->GetComponentInChildren<Camera>(true);
    ASSERT_TRUE(cam);
    // A trunk halfway along the flight, one metre beside the line of fire, on the camera's side.
    const Vector3 from = bullet.transform().position(), to = a.transform().position();
    const Vector3 along = glm::normalize(Vector3(to.x - from.x, 0.f, to.z - from.z));
    // A quarter turn of the level flight direction: flying along (0, 0, 1) gives a side of (1, 0,
    // 0).
    const Vector3 side(along.z, 0.f, -along.x);
    GameObject* trunk = GameObject::Create("trunk");
    trunk->tag = "Tree";
    trunk->transform().SetPosition(glm::mix(from, to, 0.5f) + side * 1.f);
    // Thin enough, at one metre to the side, to leave the bullet's own line free while standing in
    // the camera's way.
    trunk->AddComponent<BoxCollider>(Vector3(0.6f, 8.f, 0.6f), Vector3(0, 0, 0));
    // The trunk was made and moved between frames, so physics is brought up to date before the
    // flight goes on.
    Physics::SyncTransforms();
    int frames = 0, blocked = 0;
    for (int i = 0; i < 900 && bullet.gameObject()->activeSelf(); ++i) {
        Frame();
        if (!cam->gameObject()->activeInHierarchy()) continue;
        ++frames;
        // Upright: its right hand level (no roll) and its top towards the sky.
        const Vector3 right = cam->transform().rotation() * Vec3::right;
        // The height of the unit right vector is the sine of its tilt, so 0.01 allows a little
        // over half a degree.
        EXPECT_LT(std::fabs(right.y), 0.01f) << "rolled at frame " << i;
        EXPECT_GT(cam->transform().up().y, 0.f) << "upside down at frame " << i;
        const Vector3 b = bullet.transform().position(), c = cam->transform().position();
        RaycastHit hit;
        // A camera right on the bullet gives no direction to normalize, so that frame is skipped.
        // The ray ends at the camera, so things behind it do not count.
        if (glm::distance(b, c) > 1e-3f &&
            Physics::Raycast(b, glm::normalize(c - b), hit, glm::distance(b, c)))
            ++blocked;
    }
    // Without this, a camera that was never active would pass the checks above unseen.
    EXPECT_GT(frames, 10) << "the bullet camera was shown";
    EXPECT_EQ(blocked, 0) << "frames with something solid between the bullet and its camera";
}

}  // namespace
