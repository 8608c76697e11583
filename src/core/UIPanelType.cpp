/*
 * Translates between panel values and their names through one constant table that both lookups
 * scan from the start. The enum skips 14 and 16, so a value can't serve as an index: PausePanel is
 * 25 but sits at position 23.
 */
#include "core/UIPanelType.h"

#include <array>
#include <utility>

namespace game {

namespace {
// The size must equal the number of rows. With too few rows the spare pairs are zero-filled,
// giving ShopPanel an empty name, and looking up "" would then return ShopPanel.
constexpr std::array<std::pair<UIPanelType, std::string_view>, 24> kNames{{
    {UIPanelType::ShopPanel, "ShopPanel"},
    {UIPanelType::TrophyPanel, "TrophyPanel"},
    {UIPanelType::StagePanel, "StagePanel"},
    {UIPanelType::WeaponPanel, "WeaponPanel"},
    {UIPanelType::SettingPanel, "SettingPanel"},
    {UIPanelType::RankPanel, "RankPanel"},
    {UIPanelType::PlayerInfoPanel, "PlayerInfoPanel"},
    {UIPanelType::BattlePanel, "BattlePanel"},
    {UIPanelType::FailPanel, "FailPanel"},
    {UIPanelType::SuccessPanel, "SuccessPanel"},
    {UIPanelType::TipsPanel, "TipsPanel"},
    {UIPanelType::SuperWeaponPanel, "SuperWeaponPanel"},
    {UIPanelType::RatePanel, "RatePanel"},
    {UIPanelType::LucklyPanel, "LucklyPanel"},
    {UIPanelType::RefreshTrophyPanel, "RefreshTrophyPanel"},
    {UIPanelType::OnlineRevenuePanel, "OnlineRevenuePanel"},
    {UIPanelType::TryWeaponPanel, "TryWeaponPanel"},
    {UIPanelType::RookiePanel, "RookiePanel"},
    {UIPanelType::LuckyWheelPanel, "LuckyWheelPanel"},
    {UIPanelType::HookPanel, "HookPanel"},
    {UIPanelType::RewardMoneyPanel, "RewardMoneyPanel"},
    {UIPanelType::CanPanel, "CanPanel"},
    {UIPanelType::MaxAskPanel, "MaxAskPanel"},
    {UIPanelType::PausePanel, "PausePanel"},
}};
}  // namespace

std::string_view UIPanelTypeName(UIPanelType t) {
    for (auto& [v, n] : kNames)
        if (v == t) return n;
    return {};
}

std::optional<UIPanelType> UIPanelTypeFromName(std::string_view name) {
    // The match is exact and case-sensitive, so "shopPanel" gives nullopt.
    for (auto& [v, n] : kNames)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace game
