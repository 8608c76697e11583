/*
 * Checks that spawned objects are kept in lists by template name and that a switched-off object
 * counts as free. CreateObject() hands out a free object, placed, reset and switched on, or clones
 * the template when there is none; the Close calls only switch objects off, while the Remove calls
 * destroy them and drop their lists. The pool is a singleton living in the engine's world, so the
 * fixture resets the engine and the template registry around each test. Delayed closing and
 * destruction take effect only as the engine runs frames, so tests step frames before checking
 * them.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "weapons/GameObjectPool.h"
#include "weapons/IReset.h"

using namespace platform;
using game::GameObjectPool;

namespace {

// Counts resets, so a test can tell a reused object from a newly built one.
struct Resettable : Component, game::IReset {
    int resets = 0;
    void ResetStatus() override { ++resets; }
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine is reset before the templates are registered, so objects and pool lists from
        // an earlier test cannot be handed out here.
        Engine::Instance().Reset();
        Resources::ClearTemplates();
        Resources::RegisterTemplate("Prefabs/Bullet",
                                    [](GameObject& root) { root.AddComponent<Resettable>(); });
        Resources::RegisterTemplate("Prefabs/Hidden", [](GameObject& root) { root.SetActive(false); });
        // Two paths ending in the same name but with different tags; the tag later reveals which
        // template an object was really built from.
        Resources::RegisterTemplate("Effects/A/Coin", [](GameObject& root) { root.tag = "A"; });
        Resources::RegisterTemplate("Effects/B/Coin", [](GameObject& root) { root.tag = "B"; });
        bullet = Resources::Load("Prefabs/Bullet");
        hidden = Resources::Load("Prefabs/Hidden");
    }
    void TearDown() override {
        Engine::Instance().Reset();
        Resources::ClearTemplates();
    }
    // Steps game time by hand: n frames of 0.1 s unless told otherwise, so delays can be counted
    // in frames.
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Engine::Instance().Frame(dt);
    }
    GameObjectPool& pool() { return GameObjectPool::Instance(); }

    const Template* bullet = nullptr;
    const Template* hidden = nullptr;
};

}  // namespace

TEST_F(PoolTest, FreeObjectsAreReusedPlacedAndReset) {
    GameObject* first = pool().CreateObject(bullet, Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
    GameObject* second = pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);  // the first is still in use
    EXPECT_EQ(first->name, "Bullet(Clone)");
    EXPECT_EQ(first->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(first->GetComponent<Resettable>()->resets, 0);  // a new object is not reset

    // Closing only switches the object off; it stays in its list, which is what makes it available
    // to the next request.
    pool().CloseGameObjectImmediately(first);
    EXPECT_FALSE(first->activeSelf());
    // A position and rotation different from the first ones, so values left over from the earlier
    // use would be noticed.
    Quaternion turned = Euler(Vector3(0, 90, 0));
    GameObject* again = pool().CreateObject(bullet, Vector3(5, 0, -5), turned);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().position(), Vector3(5, 0, -5));
    EXPECT_NEAR(again->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(again->GetComponent<Resettable>()->resets, 1);
    // The key is the template's bare name, without "Prefabs/" or "(Clone)". Three requests left
    // two entries, since the third was served by reuse.
    ASSERT_EQ(pool().gameObjectPool["Bullet"].size(), 2u);
}

TEST_F(PoolTest, NewObjectKeepsTheTemplatesActiveFlag) {
    GameObject* off = pool().CreateObject(hidden, Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->activeSelf());
    // Being off it counts as free: the next request hands out the same object, switched on.
    GameObject* next = pool().CreateObject(hidden, Vector3(0), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(next, off);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(PoolTest, ParentedRequestsTakeTheParentsPlacementAndGoLast) {
    // The holder is moved and turned away from the origin so that inheriting its placement differs
    // from keeping the template's.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetPosition(Vector3(10, 0, 0));
    holder->transform().SetRotation(Euler(Vector3(0, 45, 0)));
    // A second child gives the sibling order something to show; with `a` alone, being last would
    // mean nothing.
    GameObject* other = GameObject::Create("Other", &holder->transform());
    GameObject* a = pool().CreateObject(bullet, &holder->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().parent(), &holder->transform());
    EXPECT_NEAR(glm::length(a->transform().position() - Vector3(10, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(a->transform().localPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(a->transform().eulerAngles().y, 45.0f, 1e-3f);

    pool().CloseGameObjectImmediately(a);
    // Pushes the closed object off the last place, so the check below passes only if reuse itself
    // moves it back to the end.
    other->transform().SetAsLastSibling();
    EXPECT_EQ(pool().CreateObject(bullet, &holder->transform()), a);
    EXPECT_EQ(holder->transform().GetChild(holder->transform().childCount() - 1), &a->transform());
}

TEST_F(PoolTest, DelayedCloseWaitsForGameTime) {
    GameObject* a = pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0));
    pool().CloseGameObjectDelay(a, 0.5f);
    // Four frames make 0.4 s, short of the 0.5 s delay.
    Frames(4);
    EXPECT_TRUE(a->activeSelf());
    Time::SetTimeScale(0.0f);  // a stopped clock holds it
    // Ten frames would be a full second on a running clock, so the object stays on only if the
    // delay counts scaled time.
    Frames(10);
    EXPECT_TRUE(a->activeSelf());
    Time::SetTimeScale(1.0f);
    // Brings game time to 0.6 s, past the delay; the stopped frames added nothing.
    Frames(2);
    EXPECT_FALSE(a->activeSelf());

    // An object destroyed before its time is simply not found.
    GameObject* b = pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0));
    pool().CloseGameObjectDelay(b, 0.3f);
    // Destroyed while its 0.3 s close is pending. The 0.5 s of frames that follow carry the timer
    // past its end, and getting through them is the whole check.
    Destroy(b);
    Frames(5);
    SUCCEED();
}

TEST_F(PoolTest, ClosingByKeyAndRemoving) {
    GameObject* a = pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0));
    GameObject* b = pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0));
    pool().CloseGameObjectWithKey("NoSuchKey");  // nothing happens
    EXPECT_TRUE(a->activeSelf());
    // Uses count() because indexing the map with [] would itself insert an empty list under the
    // unknown key.
    EXPECT_EQ(pool().gameObjectPool.count("NoSuchKey"), 0u);
    pool().CloseGameObjectWithKey("Bullet");
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());

    // Refs turn false when their object is destroyed, so they can be tested after the removals,
    // when plain pointers would dangle.
    Ref<GameObject> ra(a), rc(pool().CreateObject(hidden, Vector3(0), Quaternion(1, 0, 0, 0)));
    // Drops one template's list and destroys its objects, leaving other lists alone: `rc` must
    // outlive this. The map entry goes at once, but the objects are checked only after a frame.
    pool().RemoveKey(bullet);
    EXPECT_EQ(pool().gameObjectPool.count("Bullet"), 0u);
    Frames(1);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rc);
    pool().RemoveAll();
    Frames(1);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(pool().gameObjectPool.empty());
    // Asking again after a removal builds anew.
    EXPECT_NE(pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0)), nullptr);
}

TEST_F(PoolTest, TemplatesOfOneNameShareAList) {
    GameObject* a =
        pool().CreateObject(Resources::Load("Effects/A/Coin"), Vector3(0), Quaternion(1, 0, 0, 0));
    pool().CloseGameObjectImmediately(a);
    GameObject* b =
        pool().CreateObject(Resources::Load("Effects/B/Coin"), Vector3(0), Quaternion(1, 0, 0, 0));
    // Both templates are named "Coin", so the request for B receives the free object built from A,
    // still tagged "A". Templates whose objects must stay apart need different names.
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->tag, "A");
}

TEST_F(PoolTest, ObjectsDestroyedByOthersAreNeverHandedOut) {
    GameObject* a = pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0));
    // Switched off first so that it looks free; a pool going by the active flag alone would hand
    // out the destroyed object.
    a->SetActive(false);
    Destroy(a);
    Frames(1);
    GameObject* b = pool().CreateObject(bullet, Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());
    // A size of 1 shows that the dead entry was dropped from the list and not merely skipped.
    EXPECT_EQ(pool().gameObjectPool["Bullet"].size(), 1u);
    EXPECT_EQ(pool().CreateObject(nullptr, Vector3(0), Quaternion(1, 0, 0, 0)), nullptr);
}

namespace {
// Where the object stood when its wake and enable callbacks ran.
struct PlaceRecorder : Component {
    // Starts at -1 on all axes, a place no request here uses, so a callback that never ran cannot
    // pass for a correct placement.
    Vector3 atAwake{-1}, atEnable{-1};
    void Awake() override { atAwake = transform().position(); }
    void OnEnable() override { atEnable = transform().position(); }
};
}  // namespace

TEST_F(PoolTest, NewAndReusedObjectsArePlacedBeforeTheirCallbacksRun) {
    Resources::RegisterTemplate("Prefabs/Coin", [](GameObject& root) { root.AddComponent<PlaceRecorder>(); });
    const Template* coin = Resources::Load("Prefabs/Coin");
    GameObject* made = pool().CreateObject(coin, Vector3(4, 5, 6), Quaternion(1, 0, 0, 0));
    ASSERT_NE(made, nullptr);
    // Awake must already see the requested position; placing the clone after switching it on would
    // record the template's position instead.
    EXPECT_EQ(made->GetComponent<PlaceRecorder>()->atAwake, Vector3(4, 5, 6)) << "new";
    EXPECT_EQ(made->GetComponent<PlaceRecorder>()->atEnable, Vector3(4, 5, 6)) << "new";
    pool().CloseGameObjectImmediately(made);
    GameObject* reused = pool().CreateObject(coin, Vector3(7, 8, 9), Quaternion(1, 0, 0, 0));
    ASSERT_EQ(reused, made);
    // (7, 8, 9) differs from the first placement, so enabling before moving would leave (4, 5, 6)
    // here.
    EXPECT_EQ(reused->GetComponent<PlaceRecorder>()->atEnable, Vector3(7, 8, 9)) << "reused";
}
