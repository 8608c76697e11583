#include <gtest/gtest.h>

#include <set>

#include "platform/math/Random.h"

using namespace platform;

TEST(Random, RangesAndSeeding) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);  // high bound excluded
        seen.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(99);
    int a = Random::Range(0, 1000000);
    Random::Seed(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

// The draws are arithmetic on the standard's mt19937 words, so they are the
// same on every standard library: 3499211612 is that engine's first word for
// its default seed 5489, 581869302 its second.
TEST(Random, DrawsFollowTheEngineWordsOnEveryLibrary) {
    RandomStream s(5489u);
    EXPECT_EQ(s.Range(0, 1000), 612);                   // 3499211612 % 1000
    EXPECT_EQ(s.Range(-10, 10), -10 + 581869302 % 20);  // offset from the low bound
    RandomStream full(1u);
    for (int i = 0; i < 100; ++i) ASSERT_LT(full.Range(INT32_MIN, INT32_MAX), INT32_MAX);
    RandomStream same(42u);
    Random::Seed(42u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 7), same.Range(0, 7));
}
