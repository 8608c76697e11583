#pragma once
#include <string>
#include <string_view>

#include "data/DataModel.h"
#include "data/PropertyTable.h"

namespace game {

// The animal table as the header-driven loader sees it.
struct EnemyData : DataModel {
    static constexpr std::string_view kTableName = "EnemyData";
    int EnemyID = 0;
    int ATK = 0;
    std::string Name;
    std::string Des;
    int FleepRatio = 0;
    int Hp = 0;
    int AtkRatio = 0;

    static const PropertyTable<EnemyData>& Properties();
};

}  // namespace game
