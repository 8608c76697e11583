/*
 * Compares the portable number conversions with std::to_chars and std::from_chars, which serve as
 * the reference. Writing is compared as text over chosen edge values and random bit patterns;
 * reading is compared by error code, stop position and value. The last test checks that a short
 * buffer is reported.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/io/CharConv.h"

using namespace platform::detail;

namespace {

// The returned text ends at r.ptr, because to_chars writes no terminating zero.
template <class T>
std::string StdText(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
std::string PortableText(T v) {
    char buf[64];
    auto r = PortableToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// The browser build writes saves and summaries through the C-library route: it must give the
// standard library's text exactly, or the same run reads differently on the two builds.
TEST(CharConv, PortableTextMatchesTheStandardLibrary) {
    const float floats[] = {0.f,     -0.f,    1.f,    0.1f,   1e-45f,  1.17549435e-38f, 3.4028235e38f,
                            1e20f,   1e-7f,   123456789.f,   240823472.f, 16777216.f, 0.3f,  -2.5e-3f,
                            1e15f,   1e16f,   1e17f,  100.f,  7.f / 3.f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // Comparing text rather than numbers also tells -0 from 0, which == would treat as equal.
    for (float f : floats) EXPECT_EQ(PortableText(f), StdText(f)) << f;
    const double doubles[] = {0.1, 1e300, 5e-324, 0x1p-140, -0x1p-140, 0x1p60, 123.456, 1e21, 1e22, 2.0 / 3.0};
    for (double d : doubles) EXPECT_EQ(PortableText(d), StdText(d)) << d;

    // Any bit pattern: powers of two, subnormals and wide whole numbers included.
    std::mt19937 gen(7);
    // The generator's fixed seed makes a failure repeatable. ASSERT stops at the first mismatch
    // instead of printing thousands, and hexfloat shows the exact value that failed.
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = gen();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isnan(f)) continue;
        ASSERT_EQ(PortableText(f), StdText(f)) << std::hexfloat << f;
    }
    for (int i = 0; i < 50000; ++i) {
        uint64_t bits = (uint64_t{gen()} << 32) | gen();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isnan(d)) continue;
        ASSERT_EQ(PortableText(d), StdText(d)) << std::hexfloat << d;
    }
}

TEST(CharConv, PortableFixedMatchesTheStandardLibrary) {
    const float floats[] = {0.f, 1.5f, -0.125f, 1e-7f, 3.f / 7.f, 123456.78f, 1e-30f, 65536.f};
    for (float f : floats) {
        char a[128], b[128];
        auto ra = std::to_chars(a, a + sizeof a, f, std::chars_format::fixed);
        auto rb = PortableToCharsFixed(b, b + sizeof b, f);
        EXPECT_EQ(std::string(b, rb.ptr), std::string(a, ra.ptr)) << f;
    }
}

TEST(CharConv, PortableReadingStopsAndFailsWhereTheStandardLibraryDoes) {
    const char* texts[] = {"1.5",  "-2e3", "+1",   "-",     "",    "1e",     "1e+",  "0x10", " 1",
                           ".5",   "5.",   "-.e1", "1.2.3", "inf", "-INF",   "nan",  "infinity",
                           "1e40", "1e-50", "1.4e-45", "abc", "3.4028235e38x"};
    for (const char* t : texts) {
        // Both start at 7 because from_chars leaves its target untouched on failure. For "abc" or
        // "1e40" the two must therefore still be 7, which proves that the portable version writes
        // nothing either.
        float a = 7.f, b = 7.f;
        auto ra = std::from_chars(t, t + std::strlen(t), a);
        auto rb = PortableFromChars(t, t + std::strlen(t), b);
        EXPECT_EQ(rb.ec, ra.ec) << "'" << t << "'";
        EXPECT_EQ(rb.ptr - t, ra.ptr - t) << "'" << t << "'";
        // A NaN never equals itself, so "nan" is compared only by error code and stop position.
        if (!std::isnan(a)) EXPECT_EQ(b, a) << "'" << t << "'";
    }
}

TEST(CharConv, TooSmallABufferIsRefused) {
    // The shortest text, 123456, needs six characters and only four fit.
    char buf[4];
    auto r = PortableToChars(buf, buf + sizeof buf, 123456.f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
