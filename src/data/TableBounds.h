#pragma once
#include <string>

namespace game {

// The allowed range of every table number that sizes work (draws, counts, distances, times) or
// feeds a sum or product that must stay a whole number. Checked when a table is read; a value
// outside refuses the row. The README lists the same ranges next to the tables.
struct IntBound {
    int lo, hi;
    bool Holds(int v) const { return lo <= v && v <= hi; }
};
struct FloatBound {
    float lo, hi;
    bool Holds(float v) const { return lo <= v && v <= hi; }
};

struct TableBounds {
    // Animals. The spawner draws ids from 0 to the largest id; money is summed into the pass
    // score (up to 2 x kCount animals) and paid out.
    static constexpr IntBound kEnemyId{0, 999};
    static constexpr IntBound kAtk{0, 1000000};
    static constexpr IntBound kEnemyMoney{0, 1000000};
    static constexpr FloatBound kBaseScale{0.01f, 100.f};
    // Levels. Count is the number of animal draws at the start of a level (each may bring a
    // companion); generated levels keep atkMax and atkRatio inside their bounds too.
    static constexpr IntBound kAtkMax{0, 1000000};
    static constexpr IntBound kCount{0, 50};
    static constexpr IntBound kAtkRatio{0, 100};
    static constexpr FloatBound kDir{0.f, 500.f};
    static constexpr FloatBound kScorePercent{0.f, 10.f};
    // The highest level number a lookup generates up to (the level list grows in blocks of 30).
    static constexpr int kMaxLevel = 10000;
    // Weapons: bullets in a magazine and the reach of a hit's area effect.
    static constexpr IntBound kBullets{0, 1000};
    static constexpr FloatBound kInfluenceLength{0.f, 1000.f};
    // Trophies: the seconds a trophy takes to recharge (a year at most).
    static constexpr IntBound kTrophyTime{0, 31536000};

    // The most ground animals a level can hold: every draw with its companion.
    static constexpr int kMaxGroundAnimals = 2 * kCount.hi;

    // "'3000' is outside the bound 0 to 50"
    static std::string Refused(const std::string& text, IntBound b);
    static std::string Refused(const std::string& text, FloatBound b);
};

}  // namespace game
