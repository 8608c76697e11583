/*
 * Checks colliders on game objects from the outside: rays and trigger callbacks show where the
 * physics believes a shape is, while transforms show where the object is. The fixture resets the
 * shared engine around each test and lays out a flat terrain with one box standing on it. A test
 * then moves, switches or destroys objects, lets the change through with a sync or a frame, and
 * looks again. Skipping that sync is sometimes deliberate, to pin down which changes are seen late
 * and which at once.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using namespace platform;

namespace {

// Keeps one entry per call, repeats included, so the list's size shows an enter reported twice. It
// stores the name, not the collider pointer, so entries stay readable after the other object is
// gone.
struct Recorder : Component {
    std::vector<std::string> touched;
    void OnTriggerEnter(Collider* other) override { touched.push_back(other->gameObject()->name); }
};

class ColliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Physics::Install();
        auto field = std::make_shared<Heightfield>();
        // 11 x 11 samples 10 apart from -50 cover -50 to 50 in x and z, all at height 1. The 121
        // heights below must stay equal to columns times rows.
        field->columns = field->rows = 11;
        field->cellSize = 10;
        field->origin = {-50, 0, -50};
        field->heights.assign(121, 1.f);
        ground = GameObject::Create("Terrain");
        ground->tag = "sceneobj";
        ground->AddComponent<TerrainCollider>(field);
        rock = GameObject::Create("Rock 1");
        rock->tag = "rock";
        rock->transform().SetPosition({5, 2, 5});
        // The vector is the full size, not half extents: centred at y 2, the box spans 1 to 3,
        // resting on the terrain with its top at 3.
        rock->AddComponent<BoxCollider>(Vector3(2, 2, 2));
    }
    void TearDown() override { Engine::Instance().Reset(); }
    // One frame is what the tests count on to carry transforms into the physics, deliver trigger
    // events and complete a Destroy.
    void Frame() { Engine::Instance().Frame(1.f / 50.f); }

    GameObject* ground = nullptr;
    GameObject* rock = nullptr;
};

}  // namespace

TEST_F(ColliderTest, RaysReportTagAndNameAndFollowObjects) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject()->tag, "rock");
    EXPECT_EQ(hit.transform()->gameObject()->name, "Rock 1");
    EXPECT_NEAR(hit.point.y, 3.f, 1e-3);

    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject()->tag, "sceneobj");
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3);

    // Moved and scaled: the shape follows at the next step, or at once when asked.
    rock->transform().SetPosition({-20, 2, 5});
    rock->transform().SetLocalScale({1, 3, 1});
    // No sync yet, so the ray still finds the terrain although the rock's transform already stands
    // here.
    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject(), rock);
    // Centre 2 plus half height 1 scaled by 3 gives 5.
    EXPECT_NEAR(hit.point.y, 5.f, 1e-3);

    // Layers and switching off.
    rock->layer = Physics::IgnoreRaycastLayer;  // like a move, seen from the next sync
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    rock->layer = 0;
    // Makes the rock hittable again first, so the miss below can only come from SetActive, which
    // needs no sync.
    Physics::SyncTransforms();
    rock->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    rock->SetActive(true);
    rock->GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    rock->GetComponent<Collider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject(), rock);

    // Destroyed: gone from the world at frame end.
    const size_t before = PhysicsWorld::Main().bodyCount();
    Destroy(rock);
    Frame();
    EXPECT_EQ(PhysicsWorld::Main().bodyCount(), before - 1);
    ASSERT_TRUE(Physics::Raycast({-20, 2000, 5}, Vec3::down, hit, 10000));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    // x 500 lies beyond the terrain's edge at 50, so nothing is below.
    EXPECT_FALSE(Physics::Raycast({500, 2000, 5}, Vec3::down, hit, 10000));
}

TEST_F(ColliderTest, UnusableShapeIsReportedAndIgnored) {
    // Must exist before the components are added, since the errors are counted without running a
    // frame.
    LogCapture cap;
    GameObject* broken = GameObject::Create("Broken");
    broken->AddComponent<TerrainCollider>(std::make_shared<Heightfield>());
    // Index 7 points past the single vertex given; the heightfield above has no samples. One error
    // each makes two.
    broken->AddComponent<MeshCollider>(std::vector<float>{0, 0, 0}, std::vector<int32_t>{0, 0, 7});
    EXPECT_EQ(cap.Count(LogLevel::Error), 2);
    EXPECT_TRUE(cap.Contains("Broken: collider has no usable shape"));
    // A frame with the shapeless colliders attached, then one that removes them, must both pass
    // quietly.
    Frame();
    Destroy(broken);
    Frame();
}

TEST_F(ColliderTest, MovingTriggerTellsBothObjectsOnce) {
    GameObject* can = GameObject::Create("Can");
    can->transform().SetPosition({-10, 3, 5});
    auto* trigger = can->AddComponent<SphereCollider>(0.5f);
    trigger->SetTrigger(true);
    auto* canRec = can->AddComponent<Recorder>();
    auto* rockRec = rock->AddComponent<Recorder>();
    // 60 steps of 0.5 take the can from x -10 to 20, overlapping the rock between about 3.5 and
    // 6.5. Its underside stays at 2.5, clear of the terrain at 1, so the rock is its only contact.
    for (int i = 0; i < 60; ++i) {
        can->transform().SetPosition(can->transform().position() + Vector3(0.5f, 0, 0));
        Frame();
    }
    ASSERT_EQ(canRec->touched.size(), 1u);
    EXPECT_EQ(canRec->touched[0], "Rock 1");
    ASSERT_EQ(rockRec->touched.size(), 1u);
    EXPECT_EQ(rockRec->touched[0], "Can");

    // A receiver that throws is logged and the game goes on.
    struct Thrower : Component {
        void OnTriggerEnter(Collider*) override { throw std::runtime_error("boom"); }
    };
    can->AddComponent<Thrower>();
    can->transform().SetPosition({5, 3, 5});
    EXPECT_NO_THROW(Frame());
    // The can had left the rock, so coming back is a new enter, and the rock still hears of it
    // despite the throw.
    EXPECT_EQ(rockRec->touched.size(), 2u);
}

// Placements are cached down the hierarchy: a collider on a child follows its parent's moves,
// turns and reparenting at each step, including after its place was read in between.
TEST_F(ColliderTest, AChildColliderFollowsEveryMoveAbove) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* arm = GameObject::Create("Arm", &holder->transform());
    arm->transform().SetLocalPosition({10, 0, 0});
    GameObject* box = GameObject::Create("Box", &arm->transform());
    box->AddComponent<BoxCollider>(Vector3(2, 2, 2));
    holder->transform().SetPosition({0, 2, 20});
    RaycastHit hit;
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 at;
    };
    GameObject* other = GameObject::Create("Other");
    other->transform().SetPosition({0, 2, -30});
    // Steps build on each other, so their order matters. Turning the holder by 90 swings the arm's
    // offset (10, 0, 0) to (0, 0, -10), hence z 30 becomes 20; offset (0, 0, 10) then points along
    // +x. Reparenting with false keeps that local offset under an unturned parent: -30 + 10 = -20.
    const Step steps[] = {
        {"placed", [] {}, {10, 2, 20}},
        {"holder moved",
         [&] {
             holder->transform().SetPosition({0, 2, 30});
         },
         {10, 2, 30}},
        {"holder turned",
         [&] {
             holder->transform().SetEulerAngles({0, 90, 0});
         },
         {0, 2, 20}},
        {"arm moved",
         [&] {
             arm->transform().SetLocalPosition({0, 0, 10});
         },
         {10, 2, 30}},
        {"reparented", [&] { arm->transform().SetParent(&other->transform(), false); }, {0, 2, -20}},
        {"new parent moved",
         [&] {
             other->transform().SetPosition({-20, 2, -30});
         },
         {-20, 2, -20}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (void)box->transform().position();  // read between the moves: the cache must not go stale
        s.change();
        (void)arm->transform().position();
        Frame();
        EXPECT_NEAR(glm::length(box->transform().position() - s.at), 0.f, 1e-3f);
        // The transform alone could be right while the body lags. Terrain lies under each of these
        // places, so a stale body would make the ray report the ground.
        ASSERT_TRUE(Physics::Raycast(s.at + Vector3(0, 2000, 0), Vec3::down, hit, 10000));
        EXPECT_EQ(hit.collider->gameObject(), box);
    }
}
