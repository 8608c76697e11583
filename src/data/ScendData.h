#pragma once
#include <string_view>

#include "data/DataModel.h"
#include "data/PropertyTable.h"

namespace game {

// The level table as the header-driven loader sees it (the first five columns).
struct ScendData : DataModel {
    static constexpr std::string_view kTableName = "ScendData";
    int SceneID = 0;
    int ATKMax = 0;
    int Count = 0;
    int AKRatio = 0;
    float Dir = 0.0f;

    static const PropertyTable<ScendData>& Properties();
};

}  // namespace game
