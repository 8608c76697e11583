#pragma once
// The real start-up scene (menu, level page, panels) on a real level, driven frame by frame;
// clicks go through the event system as the desktop feeds the pointer.
#include <chrono>
#include <thread>

#include "battle/BattlePanel.h"
#include "battle/FailPanel.h"
#include "battle/SuccessPanel.h"
#include "core/EventCenter.h"
#include "core/UIManager.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "menus/StagePanel.h"
#include "menus/UIController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/HuntFixture.h"

class ScreensFixture : public HuntFixture {
protected:
    void SetUp() override {
        // Every test starts with a new player: the record is read from this test's own folder.
        game::SaveData::ResetInstance();
        game::SaveData2::ResetInstance();
        HuntFixture::SetUp();
    }
    void TearDown() override {
        HuntFixture::TearDown();
        game::SaveData::ResetInstance();
        game::SaveData2::ResetInstance();
    }
    game::UIController& menu() { return *platform::GameObject::FindObjectOfType<game::UIController>(true); }
    game::StagePanel& stage() {
        return *dynamic_cast<game::StagePanel*>(menu().GetPanel(game::UIPanelType::StagePanel));
    }
    game::BattlePanel& battle() { return *game::BattlePanel::instance; }
    game::WaveManager& wave() { return *game::WaveManager::instance(); }
    std::string TopName() {
        game::UIBase* top = game::UIManager::Instance().Top();
        return top ? top->gameObject()->name : "";
    }
    float Fill() { return battle().image_Score->fillAmount(); }

    // Presses and releases the pointer on the centre of `go`'s rectangle.
    void Click(platform::GameObject* go) {
        ASSERT_TRUE(go);
        auto* r = platform::RectTransform::Of(go);
        ASSERT_TRUE(r);
        const platform::Vector2 c = r->worldRect().center();
        Frame([&] { platform::Input::Feed::PointerDown(c); });
        Frame([&] { platform::Input::Feed::PointerUp(c); });
    }
    // From the menu: the play button, then until "Go" (the magazine is in).
    void PlayLevel() {
        Frame();
        Click(stage().btn_Play->gameObject());
        Seconds(1.2f);
        ASSERT_EQ(gm().gameState, game::GameState::Battle);
        ASSERT_GT(gm().BulletNumber(), 0);
    }
    // Level `level` made current as if the list had come to rest there.
    void GoToLevel(int level) {
        Frame();
        game::SaveData::Instance().CompleteLevel = level - 1;
        stage().MoveListToLevel(level);
        // The black fade and the load; the scene is prepared on a worker, on the wall clock.
        for (int i = 0; i < 3000 && stage().isLoading; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(gm().nowLevel, level);
        ASSERT_FALSE(stage().isLoading);
    }
};

// Waits frame by frame, and on the wall clock too (scenes are prepared on a worker).
class ScreensFlow : public ScreensFixture {
protected:
    bool Until(const std::function<bool()>& done, float maxSeconds = 10.f) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // A won battle: the score jumps to the pass score; returns once the level-won panel shows
    // its buttons.
    void Win(int score = 1000) {
        wave().passlevelNeedScore = 1000;
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, score);
        ASSERT_TRUE(Until([&] { return TopName() == "SuccessPanel(Clone)"; }));
        auto* panel = dynamic_cast<game::SuccessPanel*>(game::UIManager::Instance().Top());
        ASSERT_TRUE(Until([&] { return panel->btn_Get->gameObject()->activeInHierarchy(); }));
    }
    // A panel kind that a later part of the game brings, as a bare panel.
    static void FakePanel(const std::string& name) {
        platform::Resources::RegisterTemplate("Prefabs/UI/" + name, [](platform::GameObject& root) {
            root.AddComponent<platform::RectTransform>();
            platform::GameObject* bg = platform::RectTransform::Create("bg", &root.transform());
            platform::RectTransform::Create("Body", &bg->transform());
            root.AddComponent<game::UIBase>();
        });
    }
};
