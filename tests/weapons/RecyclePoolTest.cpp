/*
 * Checks that a pooled effect switches itself off once none of its particle emitters is still
 * playing, which makes it free for the next pool request. The component looks at its emitters as
 * the engine runs frames, so each test changes them, steps a frame and then reads the active flag.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "weapons/GameObjectPool.h"
#include "weapons/RecyclePool.h"

using namespace platform;

namespace {

using Emitter = ParticleEmitter;
// Clear() follows Stop() so that particles already in the air do not outlast the stop.
void StopNow(Emitter* e) {
    e->Stop();
    e->Clear();
}

class RecyclePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Resources::ClearTemplates();
        Resources::RegisterTemplate("Effects/Burst", [](GameObject& root) {
            // One emitter sits on the root and one on a child, so the component has to search the
            // hierarchy and not just its own object.
            root.AddComponent<Emitter>();
            GameObject::Create("Sparks", &root.transform())->AddComponent<Emitter>();
            root.AddComponent<game::RecyclePool>();
        });
        Resources::RegisterTemplate("Effects/Empty",
                                    [](GameObject& root) { root.AddComponent<game::RecyclePool>(); });
    }
    void TearDown() override {
        Engine::Instance().Reset();
        Resources::ClearTemplates();
    }
};

}  // namespace

TEST_F(RecyclePoolTest, SwitchesOffOnceEverySystemHasStopped) {
    auto& pool = game::GameObjectPool::Instance();
    GameObject* burst =
        pool.CreateObject(Resources::Load("Effects/Burst"), Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(burst, nullptr);
    auto* own = burst->GetComponent<Emitter>();
    auto* child = burst->transform().GetChild(0)->gameObject()->GetComponent<Emitter>();
    // The emitter list is read only after a first frame, which gives the component time to gather
    // it.
    Engine::Instance().Frame(0.1f);
    EXPECT_EQ(burst->GetComponent<game::RecyclePool>()->particleSystems.size(), 2u);
    StopNow(own);
    Engine::Instance().Frame(0.1f);
    EXPECT_TRUE(burst->activeSelf());  // the child still plays
    StopNow(child);
    Engine::Instance().Frame(0.1f);
    EXPECT_FALSE(burst->activeSelf());
    // Back in the pool: the next request gets it again.
    EXPECT_EQ(pool.CreateObject(Resources::Load("Effects/Burst"), Vector3(0), Quaternion(1, 0, 0, 0)), burst);
}

TEST_F(RecyclePoolTest, AnEffectWithoutSystemsGoesBackAtOnce) {
    GameObject* empty = Resources::Instantiate("Effects/Empty");
    Engine::Instance().Frame(0.1f);
    // With no emitters there is nothing to wait for, so the first frame already switches the
    // object off.
    EXPECT_FALSE(empty->activeSelf());
}
