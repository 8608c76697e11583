#include "platform/math/Random.h"

namespace platform {

int RandomStream::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);  // 1 .. 2^32 - 1
    // Words at or above the largest multiple of the span are drawn again, so
    // every value in the range is equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t word = Next();
    while (word >= limit) word = Next();
    return static_cast<int>(lo + static_cast<int64_t>(word % span));
}

float RandomStream::Value() {
    // 24 bits of a draw, divided so that both 0 and 1 can come out.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomStream::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

static RandomStream& Gen() {
    static RandomStream gen(5489u);
    return gen;
}

void Random::Seed(uint32_t seed) { Gen().Seed(seed); }
int Random::Range(int lo, int hi) { return Gen().Range(lo, hi); }
float Random::Value() { return Gen().Value(); }
float Random::Range(float lo, float hi) { return Gen().Range(lo, hi); }

}  // namespace platform
