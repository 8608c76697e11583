#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The panel kinds; each value's name is also the name of its template under "Prefabs/UI/".
enum class UIPanelType {
    ShopPanel = 0,
    TrophyPanel = 1,
    StagePanel = 2,
    WeaponPanel = 3,
    SettingPanel = 4,
    RankPanel = 5,
    PlayerInfoPanel = 6,
    BattlePanel = 7,
    FailPanel = 8,
    SuccessPanel = 9,
    TipsPanel = 10,
    SuperWeaponPanel = 11,
    RatePanel = 12,
    LucklyPanel = 13,
    RefreshTrophyPanel = 15,
    OnlineRevenuePanel = 17,
    TryWeaponPanel = 18,
    RookiePanel = 19,
    LuckyWheelPanel = 20,
    HookPanel = 21,
    RewardMoneyPanel = 22,
    CanPanel = 23,
    MaxAskPanel = 24,
    PausePanel = 25,
};

// The value's name ("BattlePanel"); empty for a number that names no panel.
std::string_view UIPanelTypeName(UIPanelType t);
std::optional<UIPanelType> UIPanelTypeFromName(std::string_view name);

}  // namespace game
