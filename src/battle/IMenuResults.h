#pragma once
#include "platform/math/Math.h"

namespace platform {
class Transform;
}

namespace game {

// What the battle's result panels and the flying coins need of the main menu: the one path that
// pays, the bottom bar, the rate prompt, the rank action, the money counter the coins fly to and
// the menu's trophy picture. The main menu controller implements it; it is found as a component
// of the start-up scene.
class IMenuResults {
public:
    virtual ~IMenuResults() = default;
    virtual void AddMoney(int money, int count) = 0;
    virtual void HideDownPanel(float time) = 0;
    virtual void Enter() = 0;
    virtual void ShowRate() = 0;
    virtual void btn_RankClick() = 0;
    virtual platform::Transform* MoneyIcon() = 0;     // image_Money
    virtual void PulseMoneyText() = 0;                // text_Money: 0.6 in 0.1 s, then 0.5 in 0.1 s
    virtual void SetTrophyPictureAlpha(float a) = 0;  // rawImage_Trophy
    // A level that awards trophy `trophy` was won: record it and fly it to the trophy tab.
    virtual void TrophyWon(int trophy) = 0;
};

// The level list's move after a won level: put level `level` at the snap point at once; the
// list's settle then makes it current and loads its scene.
class IStageList {
public:
    virtual ~IStageList() = default;
    virtual void MoveListToLevel(int level) = 0;
};

// The main menu's IMenuResults, or nullptr while there is none.
IMenuResults* MenuResults();

}  // namespace game
