#pragma once
// A battle on a real level scene with the real weapon and bullet templates, driven frame by
// frame; the pointer is fed as the desktop backend feeds it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animals/GroundAniBase.h"
#include "battle/BattleStart.h"
#include "battle/WaveManager.h"
#include "content/Content.h"
#include "content/LevelScenes.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "data/LoadAllTables.h"
#include "data/SaveManager.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/math/Random.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/CombatText.h"
#include "support/TempDir.h"
#include "weapons/BulletScript.h"
#include "weapons/CameraControl.h"
#include "weapons/GameObjectPool.h"
#include "weapons/WeaponScript.h"

class HuntFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        content::RegisterContent();
    }
    void SetUp() override {
        using namespace platform;
        Engine::Instance().Reset();
        Input::Feed::Reset();
        Time::SetTimeScale(1.f);
        Random::Seed(7);
        Paths::SetPersistentDataPath(dir.path());
        game::LoadAllTables();
        content::BuildStartScene();
        CombatText::Reset();
    }
    void TearDown() override {
        platform::Engine::Instance().Reset();
        platform::Input::Feed::Reset();
        platform::Time::SetTimeScale(1.f);
        platform::NavSystem::Clear();
        // Every change of the record is saved a frame later: the last one lands before this
        // test's folder goes, and nothing of it is left for the next test.
        game::SaveManager::ResetForTests();
    }

    game::GameManager& gm() { return game::GameManager::Instance(); }
    game::WeaponScript& weapon() { return *gm().nowWeapon; }
    game::CameraControl& aim() { return *gm().cameraControl; }
    platform::Animator& animator() { return *weapon().animator; }

    // Level `level` shown, then the play button's start with `weaponId`; runs until "Go".
    void Battle(int weaponId, int level = 1) {
        // The menu's own level load drew from the generator: this level spawns as if alone.
        platform::Random::Seed(7);
        gm().SetNowLevel(level);
        ASSERT_TRUE(platform::SceneManager::LoadScene(content::LevelSceneName(level)));
        Frame();
        game::StartBattle(weaponId);
        Seconds(1.2f);
        ASSERT_TRUE(gm().nowWeapon);
        ASSERT_TRUE(gm().cameraControl && gm().cameraControl->enabled());
    }

    // One frame; `feed` puts this frame's pointer and key events in.
    void Frame(const std::function<void()>& feed = {}) {
        platform::Input::Feed::BeginFrame();
        if (feed) feed();
        platform::Engine::Instance().Frame(1.f / 60.f);
    }
    void Seconds(float s, const std::function<void()>& feed = {}) {
        const int n = static_cast<int>(s * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) Frame(feed);
    }
    void Press(platform::Vector2 p) {
        Frame([&] { platform::Input::Feed::PointerDown(p); });
    }
    void MoveTo(platform::Vector2 p) {
        Frame([&] { platform::Input::Feed::PointerMove(p); });
    }
    void Release() {
        Frame([] { platform::Input::Feed::PointerUp(platform::Input::mousePosition()); });
    }
    // Holds the pointer at the centre until the weapon is fully raised.
    void Raise() {
        Press(Centre());
        Seconds(0.6f);
    }
    static platform::Vector2 Centre() { return {270.f, 480.f}; }

    std::vector<game::BulletScript*> ActiveBullets() {
        return platform::GameObject::FindObjectsOfType<game::BulletScript>(false);
    }
    std::vector<game::GroundAniBase*> Animals() {
        std::vector<game::GroundAniBase*> out;
        if (auto* wm = game::WaveManager::instance())
            for (int i = 0; i < wm->transform().childCount(); ++i)
                if (auto* g = wm->transform().GetChild(i)->gameObject()->GetComponent<game::GroundAniBase>())
                    out.push_back(g);
        return out;
    }
    // A bullet straight from the pool, as the weapon takes one.
    game::BulletScript& PoolBullet() {
        auto* go = game::GameObjectPool::Instance().CreateObject(weapon().item_bullet, platform::Vec3::zero,
                                                                 platform::Quaternion(1, 0, 0, 0));
        go->transform().SetParent(gm().transform().Find("BulletPool"), true);
        return *go->GetComponent<game::BulletScript>();
    }

    testsupport::TempDir dir;
};
