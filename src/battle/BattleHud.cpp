/*
 * Looks up the battle panel as an IBattleHud, giving null rather than creating a UIManager.
 */
#include "battle/IBattleHud.h"

#include "core/UIManager.h"

namespace game {

IBattleHud* BattleHud() {
    if (!UIManager::HasInstance()) return nullptr;
    UIBase* panel = UIManager::Instance().GetUI(UIPanelType::BattlePanel);
    return panel ? dynamic_cast<IBattleHud*>(panel) : nullptr;
}

}  // namespace game
