/*
 * Checks DateTime's ISO 8601 parsing and printing, its calendar arithmetic and its reading of the
 * current time. Parsing yields an empty result for bad text, so the tests check it before use. The
 * pinned-clock test drives the global WallClock and Time state, and must put both back for the
 * tests that follow.
 */
#include <gtest/gtest.h>

#include "platform/time/DateTime.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

using platform::DateTime;

namespace {

TEST(DateTime, TextRoundTripsExactlyAsWritten) {
    // These are already in the form ToIso8601 prints, with no trailing zeros in the fraction;
    // otherwise the comparison would fail.
    const char* texts[] = {"2020-01-01T00:00:00", "2024-03-18T21:04:51.523+08:00",
                           "2024-12-31T23:59:59.9999999Z", "2023-06-01T08:30:00-05:30",
                           "2024-02-29T12:00:00.1"};
    for (const char* t : texts) {
        auto d = DateTime::ParseIso8601(t);
        ASSERT_TRUE(d) << t;
        EXPECT_EQ(d->ToIso8601(), t);
    }
    auto d = *DateTime::ParseIso8601("2024-03-18T21:04:51.5230000+08:00");
    // Ticks hold the fraction of a second in units of 100 ns: 0.523 s is 5,230,000. Printing drops
    // the trailing zeros.
    EXPECT_EQ(d.ticks, 5230000);
    EXPECT_EQ(d.offsetMinutes, 480);
    EXPECT_EQ(d.ToIso8601(), "2024-03-18T21:04:51.523+08:00");
    EXPECT_EQ(DateTime::Make(2020, 1, 1).ToIso8601(), "2020-01-01T00:00:00");
}

TEST(DateTime, MalformedOrImpossibleTextIsRefused) {
    // Among these, 2023 is no leap year, hour 24 is out of range, a point needs digits after it
    // and an offset needs its colon.
    const char* bad[] = {"",
                         "2020-01-01",
                         "2020-13-01T00:00:00",
                         "2023-02-29T00:00:00",
                         "2020-01-01T24:00:00",
                         "2020-01-01T00:00:00.",
                         "2020-01-01T00:00:00+0800",
                         "2020-01-01T00:00:00Zjunk",
                         "20x0-01-01T00:00:00"};
    for (const char* t : bad) EXPECT_FALSE(DateTime::ParseIso8601(t)) << t;
}

TEST(DateTime, DayOfYearAndNow) {
    EXPECT_EQ(DateTime::Make(2024, 1, 1).DayOfYear(), 1);
    EXPECT_EQ(DateTime::Make(2024, 12, 31).DayOfYear(), 366);
    // 31 + 28 + 1 = 60 in a common year.
    EXPECT_EQ(DateTime::Make(2023, 3, 1).DayOfYear(), 60);
    auto now = DateTime::Now();
    EXPECT_GE(now.year, 2024);
    EXPECT_EQ(now.kind, DateTime::Kind::Offset);
    EXPECT_TRUE(DateTime::ParseIso8601(now.ToIso8601()));
}

// A pinned clock reads the same dates on every machine: the pinned second with the pinned
// offset (across midnight too), moving on with the frames' time and nothing else.
TEST(DateTime, APinnedClockStartsWhereToldAndMovesWithTheFrames) {
    using platform::Time;
    using platform::WallClock;
    // Clears frame time left by earlier tests, since the pinned clock advances with it.
    Time::Driver::Reset();
    struct Case {
        int64_t unix;
        int offset;
        const char* shown;
    } cases[] = {
        {1798000000, 330, "2026-12-23T09:56:40+05:30"},
        {1798070400, -60, "2026-12-23T23:00:00-01:00"},  // 2026-12-24T00:00Z
    };
    for (const Case& c : cases) {
        // Pinning again replaces the earlier pin, so the frames below run on from the last case,
        // 23:00:00 at -01:00.
        WallClock::Pin(c.unix, c.offset);
        EXPECT_EQ(DateTime::Now().ToIso8601(), c.shown);
        EXPECT_EQ(WallClock::UtcOffsetMinutes(WallClock::Now()), c.offset);
    }
    for (int i = 0; i < 90; ++i) {
        Time::Driver::BeginFrame(1.f / 60.f);
        Time::Driver::EndFrame();
    }
    const DateTime later = DateTime::Now();
    EXPECT_EQ(later.hour, 23);
    EXPECT_EQ(later.second, 1);
    // 90 frames of 1/60 s make 1.5 s, so the fraction is 5,000,000 ticks. The 100-tick margin, 10
    // microseconds, absorbs float rounding in the steps.
    EXPECT_NEAR(later.ticks, 5000000, 100) << "a second and a half of frames";
    WallClock::Unpin();
    EXPECT_FALSE(WallClock::pinned());
    EXPECT_GE(DateTime::Now().year, 2026);
    Time::Driver::Reset();
}

}  // namespace
