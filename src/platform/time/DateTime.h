#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A calendar date and wall-clock time as written in ISO 8601 text, kept exactly as read: the
// fraction of a second in 100 ns steps and, when the text had one, its UTC offset.
struct DateTime {
    enum class Kind { Unspecified, Utc, Offset };

    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int ticks = 0;  // 0 .. 9'999'999, 100 ns steps within the second
    Kind kind = Kind::Unspecified;
    int offsetMinutes = 0;  // only for Kind::Offset

    static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // The local wall clock now, with the local UTC offset.
    static DateTime Now();

    // "YYYY-MM-DDTHH:MM:SS", then up to seven fraction digits, then "Z" or "+HH:MM"/"-HH:MM".
    static std::optional<DateTime> ParseIso8601(std::string_view text);
    // The same form; trailing zeros of the fraction are left out, no fraction when it is zero.
    std::string ToIso8601() const;

    int DayOfYear() const;  // 1 .. 366
    bool operator==(const DateTime&) const = default;
};

}  // namespace platform
