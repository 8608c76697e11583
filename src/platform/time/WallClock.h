#pragma once
#include <chrono>
#include <cstdint>

namespace platform {

// The calendar clock every dated thing of the game reads (daily gifts, event times, the time
// since the play button). Normally the system clock; pinned, it starts at a given second and
// moves on with the frames' real time, so a recorded run and its replay see the same dates.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // The local offset from UTC in minutes at `t` (pinned: the pinned offset).
    static int UtcOffsetMinutes(TimePoint t);

    // From here on Now() is `unixSeconds` plus the unscaled time the frames have run since.
    static void Pin(int64_t unixSeconds, int utcOffsetMinutes);
    static void Unpin();
    static bool pinned();
};

}  // namespace platform
