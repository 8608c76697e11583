#pragma once
#include <functional>

namespace game {

// The level-selection page's black-fade reload, as the return from a battle uses it. The stage
// panel implements it; it is found through the panel manager by type.
class IStageSceneLoad {
public:
    virtual ~IStageSceneLoad() = default;
    virtual void MyLoadScene(int LevelIndex, std::function<void()> onHasFadeIn,
                             std::function<void()> onStartFadeOut) = 0;
    // The play button's start of the level in force with weapon `weaponIndex`.
    virtual void Play(int weaponIndex) = 0;
};

// The main menu's parts a battle's end touches. The main menu controller implements it; it is
// found as a component of the start-up scene.
class IMainMenuControl {
public:
    virtual ~IMainMenuControl() = default;
    virtual void ShowDownPanel(float time) = 0;
    virtual void GameFailedExit() = 0;
    // Takes the caught card away (and its hold on every touch) without leaving the battle.
    virtual void HideGameFailed() = 0;
    virtual void SetHomePanelActive(int index, bool on) = 0;
};

}  // namespace game
