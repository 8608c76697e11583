#pragma once
#include <cstdint>
#include <random>

namespace platform {

// A seeded stream of uniform draws. Every draw is plain arithmetic on the
// mt19937 words, whose sequence the C++ standard fixes, so a seed gives the
// same draws with any standard library (a replay recorded on one build plays
// on another).
class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 5489u) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    int Range(int lo, int hi);        // [lo, hi); lo when hi <= lo
    float Range(float lo, float hi);  // [lo, hi], either order
    float Value();                    // [0, 1]
    uint32_t Next() { return static_cast<uint32_t>(gen_()); }

private:
    std::mt19937 gen_;
};

// The one seedable uniform generator behind every random draw of the game.
class Random {
public:
    static void Seed(uint32_t seed);
    static int Range(int lo, int hi);        // [lo, hi); lo when hi <= lo
    static float Range(float lo, float hi);  // [lo, hi], either order
    static float Value();                    // [0, 1]
};

}  // namespace platform
