/*
 * Lets callers show or close an animal's blood UI.
 */
#pragma once

namespace game {

class IEnemyBloodUI {
public:
    virtual ~IEnemyBloodUI() = default;
    virtual void ShowUI() = 0;
    virtual void CloseUI() = 0;
};

}  // namespace game
