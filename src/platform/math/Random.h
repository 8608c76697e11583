#pragma once
#include <cstdint>

namespace platform {

// The one seedable uniform generator behind every random draw of the game.
class Random {
public:
    static void Seed(uint32_t seed);
    static int Range(int lo, int hi);        // [lo, hi); lo when hi <= lo
    static float Range(float lo, float hi);  // [lo, hi], either order
    static float Value();                    // [0, 1]
};

}  // namespace platform
