/*
 * Builds a small world by hand so that animal behaviour can be stepped frame by frame without a
 * level scene. SetUp resets the engine and seeds the generator, then lays the nav mesh, the
 * ground, the player and the wave manager; Make puts animals under that manager and hands them its
 * flee area and death report. What happens comes back through callbacks into attacks, deaths and
 * messages, and through the state list of CountingAnimal. Frames and Seconds advance the engine,
 * and TearDown unhooks the static message callback.
 */
#pragma once
// A flat test world for animals: a 200 x 200 walkable field at height 0 with a ground collider,
// the real tables and species templates, a wave manager with a ground rectangle, and a player at
// the origin facing +z. Animals are built by hand (CountingAnimal records every state change) or
// from the species templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animals/GroundAniBase.h"
#include "animals/MyBloodUI.h"
#include "battle/WaveManager.h"
#include "content/AnimalTemplate.h"
#include "core/GameManager.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

class CountingAnimal : public game::GroundAniBase {
public:
    std::vector<game::AnimalState> changes;
    // Notes the request before the base class decides, so the list also holds requests for which
    // the base returns false.
    bool ChangeState(game::AnimalState s) override {
        changes.push_back(s);
        return GroundAniBase::ChangeState(s);
    }
};

struct Message {
    std::string text;
    float value;
};

class AnimalWorld : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace platform;
        Engine::Instance().Reset();
        Random::Seed(7);
        Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        game::MyData::InitMyData();
        NavBuildInput in;
        in.vertices = {-100, 0, -100, 100, 0, -100, 100, 0, 100, -100, 0, 100};
        // The two triangles share the edge between corners 1 and 3 and cover the square; this
        // corner order makes both normals point to +y, so the field faces up.
        in.indices = {0, 3, 1, 1, 3, 2};
        NavSystem::SetNavMesh(NavMesh::Bake(in));
        ASSERT_TRUE(NavSystem::navMesh());
        Physics::Install();
        GameObject* ground = GameObject::Create("Ground");
        ground->tag = "sceneobj";
        // The box is 1 high and centred half a unit down, which puts its top at height 0, level
        // with the nav mesh.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>(Vector3(200, 1, 200));

        game::GameManager::Instance().gameState = game::GameState::Menu;
        game::GameManager::Instance().SetNowScore(0);
        GameObject* point = GameObject::Create("PlayerPoint");
        player = GameObject::Create("PlayerPos", &point->transform());
        wave = point->AddComponent<game::WaveManager>();
        GameObject* centre = GameObject::Create("GroundCenter");
        wave->ground = &centre->transform();
        wave->sw = 60;
        wave->sh = 60;
        wave->OnDeathEvent = [this](int money) { deaths.push_back(money); };
        game::GroundAniBase::managerMessage = [this](const std::string& m, platform::Transform*, float v) {
            messages.push_back({m, v});
        };
        controller = AnimatorController::Load("animators/ground_animal");
    }
    void TearDown() override {
        // The callback is static and captures this fixture, so it must go before the fixture does,
        // or a later animal would write into a dead object.
        game::GroundAniBase::managerMessage = nullptr;
        platform::Time::SetTimeScale(1.f);
        platform::Engine::Instance().Reset();
        platform::NavSystem::Clear();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) platform::Engine::Instance().Frame(1.f / 60.f);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
    // number isn't cut down: 0.25 s gives 15.5 and so 15 frames.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

    // An animal of table row `id` at `pos` with the given thresholds, started as the spawner does.
    CountingAnimal* Make(int id, platform::Vector3 pos, int fleeHp, int atkHp, int maxHp, bool small = false,
                         float bodyscale = 1.f) {
        using namespace platform;
        GameObject* go = GameObject::Create("animal", &wave->transform());
        go->tag = "Enemy";
        go->AddComponent<Animator>(controller);
        go->AddComponent<CapsuleCollider>(0.5f, 1.5f, Vector3(0, 0.75f, 0));
        GameObject* head = GameObject::Create("head", &go->transform());
        head->transform().SetLocalPosition({0, 1.4f, 0.6f});
        head->AddComponent<SphereCollider>(0.25f);
        go->AddComponent<NavMeshAgent>();
        auto* steps = go->AddComponent<AudioSource>();
        auto* other = go->AddComponent<AudioSource>();
        GameObject* holder = GameObject::Create("BloodHolder", &go->transform());
        GameObject* ui = GameObject::Create("BloodUI", &holder->transform());
        auto* blood = ui->AddComponent<game::MyBloodUI>();
        blood->HealthBar = GameObject::Create("HealthBar", &ui->transform());
        // Added last, so the animator, colliders, agent and audio sources are already on the
        // object; its references and data are then filled in before Init starts it.
        auto* a = go->AddComponent<CountingAnimal>();
        a->footStepAudio = steps;
        a->otherAudio = other;
        a->bloodUI = blood;
        a->wanderSpeed = 1.5f;
        a->fleeSpeed = 6.f;
        a->SetEnemyData(10, fleeHp, atkHp, maxHp, id, small, bodyscale);
        a->SetPosData(20, 30, player->transform().position(), 0.f, 30, 15, 5);
        a->Init(
            pos, [this] { ++attacks; }, wave->AnimalFleeArea(), wave->AnimalDeathReport());
        return a;
    }

    // Matches the full text, not a part of it; each comparison adds 1 or 0.
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& m : messages) n += m.text == text;
        return n;
    }

    platform::GameObject* player = nullptr;
    game::WaveManager* wave = nullptr;
    std::shared_ptr<platform::AnimatorController> controller;
    std::vector<int> deaths;
    std::vector<Message> messages;
    int attacks = 0;
};
