#include "platform/math/Random.h"

#include <random>

namespace platform {

static std::mt19937& Gen() {
    static std::mt19937 gen(5489u);
    return gen;
}

void Random::Seed(uint32_t seed) { Gen().seed(seed); }

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int64_t> d(lo, static_cast<int64_t>(hi) - 1);
    return static_cast<int>(d(Gen()));
}

float Random::Value() {
    // 24 bits of a draw, divided so that both 0 and 1 can come out.
    return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace platform
