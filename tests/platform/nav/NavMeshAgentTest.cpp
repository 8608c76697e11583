#include <cmath>

#include <gtest/gtest.h>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using namespace platform;

namespace {

class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        NavBuildInput in;
        // A 60 x 60 field with a rock at the centre, and a separate island.
        auto quad = [&](float x0, float z0, float x1, float z1) {
            const int32_t b = static_cast<int32_t>(in.vertices.size() / 3);
            in.vertices.insert(in.vertices.end(), {x0, 0, z0, x1, 0, z0, x1, 0, z1, x0, 0, z1});
            in.indices.insert(in.indices.end(), {b, b + 3, b + 1, b + 1, b + 3, b + 2});
        };
        quad(-30, -30, 30, 30);
        quad(50, 0, 60, 10);
        NavObstacle rock;
        rock.radius = 3;
        in.obstacles.push_back(rock);
        NavSystem::SetNavMesh(NavMesh::Bake(in));
        ASSERT_TRUE(NavSystem::navMesh());
        deer = GameObject::Create("deer");
        deer->transform().SetPosition({-10, 0, 0});
        agent = deer->AddComponent<NavMeshAgent>();
    }
    void TearDown() override {
        Engine::Instance().Reset();
        NavSystem::Clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Instance().Frame(1.f / 60.f);
    }

    GameObject* deer = nullptr;
    NavMeshAgent* agent = nullptr;
};

}  // namespace

TEST_F(NavMeshAgentTest, ReachesKeepsStoppingDistanceAndFacesMotion) {
    EXPECT_TRUE(agent->isOnNavMesh());
    agent->speed = 5;
    agent->angularSpeed = 90;
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    EXPECT_TRUE(agent->pathPending() || agent->remainingDistance() > 0);
    Frames(1);
    // The first turn is limited by the angular speed.
    const float firstYaw = Mathf::DeltaAngle(0, deer->transform().eulerAngles().y);
    EXPECT_LE(std::fabs(firstYaw), 90.f / 60.f + 0.01f);
    Frames(600);
    const Vector3 p = deer->transform().position();
    const float left = Distance(p, {10, 0, 0});
    EXPECT_GE(left, 1.0f);
    EXPECT_LE(left, 2.1f);
    EXPECT_NEAR(p.y, 0.f, 0.3f);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_LT(agent->remainingDistance(), agent->stoppingDistance);
    // It came round the rock and faces roughly east (bearing 90) on arrival.
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(deer->transform().eulerAngles().y, 90.f)), 60.f);
    EXPECT_EQ(agent->destination(), Vector3(10, 0, 0));
}

TEST_F(NavMeshAgentTest, RefusesUnreachableAndOffMeshAndStopsWhenDisabled) {
    EXPECT_FALSE(agent->SetDestination({55, 0, 5}));          // island
    EXPECT_FALSE(agent->SetDestination({2000, 2000, 2000}));  // the far-away miss marker
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));           // inside the rock
    EXPECT_FALSE(agent->hasPath());

    ASSERT_TRUE(agent->SetDestination({-10, 0, 20}));
    Frames(30);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    const Vector3 stopped = deer->transform().position();
    Frames(60);
    EXPECT_EQ(deer->transform().position(), stopped);
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());

    // An agent that starts off the mesh is not on it and cannot be sent anywhere.
    GameObject* lost = GameObject::Create("lost");
    lost->transform().SetPosition({200, 0, 200});
    auto* a = lost->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({10, 0, 0}));

    // A new mesh: agents join it on their next update.
    NavSystem::SetNavMesh(NavSystem::navMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, IsStoppedHoldsAndResumes) {
    agent->speed = 5;
    ASSERT_TRUE(agent->SetDestination({-10, 0, 25}));
    Frames(20);
    agent->isStopped = true;
    Frames(60);  // brakes
    const Vector3 held = deer->transform().position();
    Frames(30);
    EXPECT_LT(Distance(held, deer->transform().position()), 0.05f);
    agent->isStopped = false;
    Frames(600);
    EXPECT_LT(Distance(deer->transform().position(), {-10, 0, 25}), 0.6f);
}

TEST_F(NavMeshAgentTest, QuickAgentsArriveInsideTheirStoppingDistance) {
    // The game's animals: near-instant acceleration and turning.
    agent->acceleration = 1000;
    agent->angularSpeed = 1000;
    agent->speed = 6;
    for (float stop : {0.5f, 2.f, 5.f}) {
        agent->stoppingDistance = stop;
        const Vector3 target = deer->transform().position().x < 0 ? Vector3(12, 0, 5) : Vector3(-12, 0, -5);
        ASSERT_TRUE(agent->SetDestination(target));
        Frames(400);
        EXPECT_FALSE(agent->pathPending());
        EXPECT_LT(agent->remainingDistance(), stop) << stop;
        EXPECT_GT(Distance(deer->transform().position(), target), stop - 0.4f) << stop;
    }
    // Sent to where it stands: arrives at once.
    ASSERT_TRUE(agent->SetDestination(deer->transform().position()));
    Frames(2);
    EXPECT_LT(agent->remainingDistance(), 0.5f);
}

TEST_F(NavMeshAgentTest, AnAgentThatFindsNoRoomWaitsForOneInsteadOfAskingEveryFrame) {
    NavSystem::SetNavMesh(NavSystem::navMesh(), 1);
    Frames(1);
    ASSERT_TRUE(agent->isOnNavMesh());
    GameObject* second = GameObject::Create("second");
    second->transform().SetPosition({-10, 0, 5});
    auto* late = second->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(late->isOnNavMesh());
    const int refusals = NavSystem::crowd()->refusals();
    Frames(120);
    EXPECT_EQ(NavSystem::crowd()->refusals(), refusals) << "nothing changed, so nothing was asked again";
    EXPECT_FALSE(late->isOnNavMesh());
    // A slot frees: the waiting agent takes it on its next update.
    agent->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(late->isOnNavMesh());
    // The level's crowd holds what the level can place, not hundreds of empty slots.
    NavSystem::SetNavMesh(NavSystem::navMesh());
    EXPECT_EQ(NavSystem::crowd()->maxAgents(), NavSystem::kDefaultMaxAgents);
}
