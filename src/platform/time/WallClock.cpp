/*
 * Reads the system clock until pinned; then time is the pinned second plus the growth of Time's
 * unscaled clock since Pin. Time::Driver::Reset sets that clock back to 0, so Pin has to come
 * after it.
 */
#include "platform/time/WallClock.h"

#include <ctime>

#include "platform/time/Time.h"

namespace platform {

namespace {
struct Pinned {
    bool on = false;
    int64_t seconds = 0;
    double unscaledAtPin = 0;
    int offsetMinutes = 0;
};
Pinned& P() {
    static Pinned p;
    return p;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
    const Pinned& p = P();
    if (!p.on) return std::chrono::system_clock::now();
    // Whole microseconds of frame time: the same frames give the same instant on every machine.
    const double since = static_cast<double>(Time::unscaledTime()) - p.unscaledAtPin;
    // Pinned at second 1000 with the frame clock at 2.0, a frame clock of 3.5 gives 1'500'000
    // microseconds, hence 1001.5.
    const auto micros = static_cast<int64_t>(since * 1e6);
    return TimePoint(std::chrono::seconds(p.seconds)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(micros));
}

int WallClock::UtcOffsetMinutes(TimePoint t) {
    if (P().on) return P().offsetMinutes;
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&s, &tm);
    // tm_gmtoff is in seconds east of UTC and follows daylight saving at `t`.
    return static_cast<int>(tm.tm_gmtoff / 60);
}

void WallClock::Pin(int64_t unixSeconds, int utcOffsetMinutes) {
    // Replaces the whole state, so pinning again restarts from the new second.
    P() = Pinned{true, unixSeconds, static_cast<double>(Time::unscaledTime()), utcOffsetMinutes};
}

void WallClock::Unpin() { P() = Pinned{}; }

bool WallClock::pinned() { return P().on; }

}  // namespace platform
