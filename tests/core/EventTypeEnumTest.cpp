#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/EventTypeEnum.h"
#include "core/GameState.h"

// The names the event center's messages and the run summary print: one per value, none shared,
// and a number that is no value is never given a real one's name.
TEST(EventTypeEnumTest, EventAndStateNamesAreUniqueAndOnlyForValues) {
    std::set<std::string> events;
    for (int v = -1; v <= 30; ++v) {
        const std::string name = game::EventTypeName(static_cast<game::EventTypeEnum>(v));
        if (name != "?") EXPECT_TRUE(events.insert(name).second) << name;
    }
    EXPECT_EQ(events.size(), 15u);
    EXPECT_STREQ(game::EventTypeName(game::EventTypeEnum::InitializeAD), "InitializeAD");

    std::set<std::string> states;
    for (int v = -1; v <= 10; ++v) {
        const std::string name = game::GameStateName(static_cast<game::GameState>(v));
        if (name != "?") EXPECT_TRUE(states.insert(name).second) << name;
    }
    EXPECT_EQ(states.size(), 6u);
    EXPECT_STREQ(game::GameStateName(game::GameState::Die), "Die");
}
