/*
 * Converts between ISO 8601 text and calendar fields, and fills those fields from WallClock.
 * Parsing checks the fixed 19-character date and time first, then the optional fraction, then the
 * suffix that decides the kind; writing goes through the same parts in the same order.
 */
#include "platform/time/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/time/WallClock.h"

namespace platform {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table directly.
int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` decimal digits, with no sign or space accepted; `out` is left alone on
// failure.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

// Stores the fields unchecked; ticks stay 0 and the kind Unspecified.
DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second) {
    DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    return d;
}

DateTime DateTime::Now() {
    using namespace std::chrono;
    const auto now = WallClock::Now();
    const auto secs = time_point_cast<seconds>(now);
    const int offset = WallClock::UtcOffsetMinutes(secs);
    // The local calendar is UTC moved by the offset (the same as the C library's local time).
    std::time_t t = system_clock::to_time_t(secs) + static_cast<std::time_t>(offset) * 60;
    std::tm tm{};
    gmtime_r(&t, &tm);
    DateTime d = Make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // What is left below the whole second, in 100 ns steps: 0.25 s gives 2'500'000.
    d.ticks = static_cast<int>(duration_cast<nanoseconds>(now - secs).count() / 100);
    d.kind = Kind::Offset;
    d.offsetMinutes = offset;
    return d;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view s) {
    DateTime d;
    // The length test comes before the first direct index, so the separators are read within the
    // text.
    if (!Digits(s, 0, 4, d.year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, d.month) ||
        s[7] != '-' || !Digits(s, 8, 2, d.day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') ||
        !Digits(s, 11, 2, d.hour) || s[13] != ':' || !Digits(s, 14, 2, d.minute) || s[16] != ':' ||
        !Digits(s, 17, 2, d.second))
        return std::nullopt;
    // The month is checked before DaysInMonth uses it. 2024-02-29 passes, 2023-02-29 does not;
    // second 60 and hour 24 are refused.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    size_t i = 19;
    if (i < s.size() && s[i] == '.') {
        ++i;
        int n = 0;
        int ticks = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Digits past the seventh are read but dropped, not rounded.
            if (n < 7) ticks = ticks * 10 + (s[i] - '0');
            ++n;
            ++i;
        }
        if (n == 0) return std::nullopt;
        // Scales short fractions to seven digits: ".5" reads as 5 and becomes 5'000'000.
        for (int k = n; k < 7; ++k) ticks *= 10;
        d.ticks = ticks;
    }
    // No suffix is valid and leaves the kind Unspecified.
    if (i == s.size()) return d;
    if ((s[i] == 'Z' || s[i] == 'z') && i + 1 == s.size()) {
        d.kind = Kind::Utc;
        return d;
    }
    if (s[i] == '+' || s[i] == '-') {
        int oh = 0;
        int om = 0;
        // The offset must be exactly the last six characters, which also keeps s[i + 3] in range.
        if (i + 6 != s.size() || !Digits(s, i + 1, 2, oh) || s[i + 3] != ':' || !Digits(s, i + 4, 2, om) ||
            oh > 14 || om > 59)
            return std::nullopt;
        d.kind = Kind::Offset;
        // The sign covers hours and minutes together: "-05:30" gives -330.
        d.offsetMinutes = (s[i] == '-' ? -1 : 1) * (oh * 60 + om);
        return d;
    }
    return std::nullopt;
}

std::string DateTime::ToIso8601() const {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                          second);
    std::string out(buf, static_cast<size_t>(n));
    if (ticks > 0) {
        char frac[16];
        // Padded to seven digits so that leading zeros count: 1200 ticks print as "0001200" and
        // are trimmed to "00012".
        std::snprintf(frac, sizeof frac, "%07d", ticks);
        std::string f(frac);
        while (!f.empty() && f.back() == '0') f.pop_back();
        out += '.';
        out += f;
    }
    if (kind == Kind::Utc) {
        out += 'Z';
    } else if (kind == Kind::Offset) {
        // Split without its sign, because -330 % 60 is -30 and would print a second minus.
        int m = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', m / 60, m % 60);
        out += buf;
    }
    return out;
}

int DateTime::DayOfYear() const {
    // 1 March 2024 gives 1 + 31 + 29 = 61.
    int n = day;
    for (int m = 1; m < month; ++m) n += DaysInMonth(year, m);
    return n;
}

}  // namespace platform
