#pragma once
#include <string_view>

#include "data/DataModel.h"
#include "data/PropertyTable.h"

namespace game {

// Trophy n is the row at list position n: its full charge in seconds and its payout per cash-in.
struct TrophyData : DataModel {
    static constexpr std::string_view kTableName = "TrophyData";
    int Id = 0;
    int Time = 0;
    int Money = 0;

    static const PropertyTable<TrophyData>& Properties();
};

}  // namespace game
