#pragma once

namespace game {

// One level, read from the level table or generated from the level 30 places earlier.
struct MySceneData {
    int id = 0;
    int atkMax = 0;
    int count = 0;
    int atkRatio = 0;
    float dir = 0.0f;     // distance from the player at which animals are placed
    int TrophyLevel = 0;  // trophy this level can award; 0 = none
    int Scene = 0;
    int pointIndex = 0;
    float scorepercent = 1.0f;
    int RateLevel = 5;  // 5 for table rows, 10 for generated ones
};

}  // namespace game
