#pragma once

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

// What the weapon and the game manager need of the battle screen: the target description under
// the cross-hair, the danger warning and the "+n bullets" pop-up. The battle panel implements it;
// callers reach it through the panel manager (UIManager::GetUI(UIPanelType::BattlePanel)).
class IBattleHud {
public:
    virtual ~IBattleHud() = default;
    virtual platform::Text* target_describe_txt() = 0;
    virtual platform::Image* target_describe_icon() = 0;
    virtual platform::Text* Texr_Bullet() = 0;  // its parent carries an image
    virtual platform::Image* waring() = 0;
    virtual void AddBullet(int count) = 0;
};

// The open battle panel as a HUD, or nullptr while none was ever created.
IBattleHud* BattleHud();

}  // namespace game
