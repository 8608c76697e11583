/*
 * Validates a weapon index, builds the weapon through the game manager and switches the game into
 * battle. Weapon setup comes first, then the panel or its resets, and the battle state and start
 * report come last, so neither is reached if an earlier step throws.
 */
#include "battle/BattleStart.h"

#include "core/GameManager.h"
#include "core/UIManager.h"
#include "data/MyData.h"
#include "platform/log/GameError.h"
#include "platform/scene/Resources.h"
#include "services/LogServerManager.h"

namespace game {

void StartBattle(int weaponIndex) {
    GameManager& gm = GameManager::Instance();
    const MyWeaponData* row = MyData::GetMyWeaponDataByID(weaponIndex);
    if (!row)
        throw platform::GameError("weapon " + std::to_string(weaponIndex) +
                                  " is not in the weapon table (ids 0 to " +
                                  std::to_string(MyData::WeaponMaxID()) + ")");
    // CreateWeapon would also reject a missing template, but InitPlayerController plays its Ready
    // sound before calling it, so the test has to come first.
    if (!platform::Resources::HasTemplate("Prefabs/Weapons/" + row->prefab_name))
        throw platform::GameError("weapon " + std::to_string(weaponIndex) +
                                  ": no weapon template 'Prefabs/Weapons/" + row->prefab_name + "'");
    gm.InitPlayerController(weaponIndex);
    gm.flag = true;
    if (platform::Resources::HasTemplate("Prefabs/UI/BattlePanel")) {
        UIManager::Instance().PushPanel(UIPanelType::BattlePanel);
    } else {
        // What the battle panel resets when it opens.
        gm.nowStar = 0;
        gm.hasattacking = false;
        gm.canShowDanger = true;
        gm.CantMoveScreen = false;
    }
    gm.gameState = GameState::Battle;
    if (LogServerManager* log = LogServerManager::Instance()) log->LogStartBattle();
}

}  // namespace game
