#pragma once
// The real start-up scene (menu, level page, panels) on a real level, driven frame by frame;
// clicks go through the event system as the desktop feeds the pointer.
#include "battle/BattlePanel.h"
#include "battle/FailPanel.h"
#include "battle/SuccessPanel.h"
#include "core/UIManager.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "menus/StagePanel.h"
#include "menus/UIController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "weapons/hunt_fixture.h"

class ScreensFixture : public HuntFixture {
protected:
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
        game::SaveData::Instance().CompleteLevel = level - 1;
        stage().MoveListToLevel(level);
        Seconds(1.5f);  // the black fade and the load
        ASSERT_EQ(gm().nowLevel, level);
    }
};
