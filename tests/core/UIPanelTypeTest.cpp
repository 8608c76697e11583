#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/UIPanelType.h"

using game::UIPanelType;

// Every value that has a name reads back from it, names are unique, and the numbers the panels are
// known by stay put (the gaps at 14 and 16 included).
TEST(UIPanelTypeTest, NamesRoundTripAndAreUnique) {
    std::set<std::string_view> seen;
    for (int v = -1; v <= 40; ++v) {
        const std::string_view name = game::UIPanelTypeName(static_cast<UIPanelType>(v));
        if (name.empty()) continue;
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(game::UIPanelTypeFromName(name), static_cast<UIPanelType>(v)) << name;
    }
    EXPECT_EQ(seen.size(), 24u);
    EXPECT_EQ(game::UIPanelTypeName(UIPanelType::BattlePanel), "BattlePanel");
    EXPECT_EQ(static_cast<int>(UIPanelType::BattlePanel), 7);
    EXPECT_EQ(static_cast<int>(UIPanelType::MaxAskPanel), 24);
    EXPECT_EQ(static_cast<int>(UIPanelType::PausePanel), 25);
    EXPECT_EQ(game::UIPanelTypeName(static_cast<UIPanelType>(14)), "");
    EXPECT_EQ(game::UIPanelTypeName(static_cast<UIPanelType>(16)), "");
    for (std::string_view bad : {"", "NoPanel", "battlepanel", "BattlePanel(Clone)"})
        EXPECT_FALSE(game::UIPanelTypeFromName(bad).has_value()) << bad;
}
