/*
 * Reads and writes floating-point numbers with the from_chars and to_chars interface, using the
 * standard library where it supports them and a portable version elsewhere. Parsing cuts out the
 * acceptable prefix and hands it to strtof or strtod. Writing searches for the fewest digits that
 * read back to the same value, then lays them out in fixed or scientific form. The functions in
 * detail reach the portable path on every build.
 */
#include "platform/io/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {


namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The longest prefix from_chars (general format) would take, copied for strtod; empty when none.
std::string Candidate(const char* first, const char* last) {
    const char* p = first;
    // Only a minus is taken. Leading white space, a plus or a hex prefix, which strtod would
    // accept, must not get through: "0x10" yields just "0".
    if (p != last && *p == '-') ++p;
    auto starts = [&](const char* word) {
        size_t n = std::strlen(word);
        if (static_cast<size_t>(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (Lower(p[i]) != word[i]) return false;
        return true;
    };
    if (starts("inf") || starts("nan")) {
        const char* end = p + 3;
        // The longer word wins when all of it is there; "info" still yields "inf".
        if (starts("infinity")) end = p + 8;
        return std::string(first, end);
    }
    const char* q = p;
    bool digits = false;
    while (q != last && IsDigit(*q)) ++q, digits = true;
    if (q != last && *q == '.') {
        ++q;
        while (q != last && IsDigit(*q)) ++q, digits = true;
    }
    // A sign or a point without digits is no number, though "5." and ".5" both are.
    if (!digits) return {};
    if (q != last && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e != last && (*e == '-' || *e == '+')) ++e;
        // The exponent counts only if it has a digit; for "2e+" the prefix ends after "2".
        if (e != last && IsDigit(*e)) {
            while (e != last && IsDigit(*e)) ++e;
            q = e;
        }
    }
    return std::string(first, q);
}

// On failure `value` keeps its old content. No match returns `first`; a range error returns the
// end of the number, so the caller can step past it.
template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    std::string text = Candidate(first, last);
    if (text.empty()) return {first, std::errc::invalid_argument};
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be misread.
    errno = 0;
    char* end = nullptr;
    T v;
    // Floats go through strtof directly, since rounding to double first and then to float could
    // give a different result.
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    // The copy starts at `first`, so an offset in it is the same offset in the caller's text.
    const char* ptr = first + (end - text.c_str());
    // Too large, or so small it reads as zero; a subnormal result is still a result.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}

template <class T>
T ReadBack(const std::string& digits, int exp10) {
    // Digits "123" with exponent 4 become "1.23e4".
    std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exp10);
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

// `digits` plus or minus one in the last place (same count of digits); false when it would not
// keep that count.
bool Step(std::string& digits, int& exp10, int dir) {
    // Work on a copy, so a refused step leaves the caller's digits as they were.
    std::string d = digits;
    int i = static_cast<int>(d.size()) - 1;
    for (; i >= 0; --i) {
        if (dir > 0 && d[i] != '9') { ++d[i]; break; }
        if (dir < 0 && d[i] != '0') { --d[i]; break; }
        // Carry or borrow into the next digit to the left: 199 + 1 becomes 200, and 200 - 1
        // becomes 199.
        d[i] = dir > 0 ? '0' : '9';
    }
    if (i < 0) {
        if (dir < 0) return false;
        d = "1" + d.substr(0, d.size() - 1);  // 99..9 + 1 = 10..0, one place higher
        ++exp10;
    }
    // 100 - 1 would be 099, which has lost a digit.
    if (d[0] == '0') return false;
    digits = d;
    return true;
}

// Shortest decimal digits of a finite, positive value: value = d1.d2d3... * 10^exp10. The
// correctly rounded digits of each length are tried first; next to a power of two the nearest
// text that reads back may be one unit away from them.
template <class T>
void Shortest(T v, std::string& digits, int& exp10) {
    // 9 significant digits are enough to tell any two floats apart, and 17 any two doubles.
    constexpr int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[64];
    for (int p = 0; p < maxDigits; ++p) {
        // p counts the digits after the point, so this tries p + 1 digits. Widening a float to
        // double is exact.
        std::snprintf(buf, sizeof buf, "%.*e", p, static_cast<double>(v));
        digits.clear();
        const char* c = buf;
        for (; *c && *c != 'e'; ++c)
            if (IsDigit(*c)) digits += *c;
        // The scan stopped at the 'e', and atoi takes the sign and leading zeros after it.
        exp10 = std::atoi(c + 1);
        if (ReadBack<T>(digits, exp10) == v || p == maxDigits - 1) break;
        bool found = false;
        for (int dir : {-1, 1}) {
            std::string d = digits;
            int e = exp10;
            if (Step(d, e, dir) && ReadBack<T>(d, e) == v) {
                digits = d, exp10 = e, found = true;
                break;
            }
        }
        if (found) break;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Fixed notation of the shortest digits; a whole number wider than its digits is written out
// exactly, as the standard library does (its length is the same).
template <class T>
std::string Fixed(const std::string& d, int e, T v) {
    const int n = static_cast<int>(d.size());
    // Digits "25" with e = -2 get one zero after the point: "0.025".
    if (e < 0) return "0." + std::string(static_cast<size_t>(-e - 1), '0') + d;
    if (n <= e + 1) {
        // The largest double has 309 digits before the point, so 400 is enough.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        return buf;
    }
    // Digits "1234" with e = 1 become "12.34".
    return d.substr(0, static_cast<size_t>(e + 1)) + "." + d.substr(static_cast<size_t>(e + 1));
}

std::string Scientific(const std::string& d, int e) {
    std::string s = d.substr(0, 1);
    if (d.size() > 1) s += "." + d.substr(1);
    char exp[16];
    // The sign is printed apart so that %02d pads the bare number to at least two digits: "15"
    // with e = -7 gives "1.5e-07".
    std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    return s + exp;
}

// NaN, infinity and zero are settled first because Shortest needs a finite, positive value. The
// sign is taken off before the search and put back on the finished text.
template <class T>
std::to_chars_result Write(char* first, char* last, T v, bool fixedOnly) {
    std::string s;
    if (std::isnan(v)) {
        s = std::signbit(v) ? "-nan" : "nan";
    } else if (std::isinf(v)) {
        s = v < 0 ? "-inf" : "inf";
    } else if (v == 0) {
        s = std::signbit(v) ? "-0" : "0";
    } else {
        std::string digits;
        int e = 0;
        Shortest(std::fabs(v), digits, e);
        std::string fixed = Fixed(digits, e, std::fabs(v));
        // The shorter form wins and a tie goes to fixed: 0.001 ties with 1e-03 and stays fixed,
        // while 100000 loses to 1e+05.
        s = fixedOnly ? fixed : (fixed.size() <= Scientific(digits, e).size() ? fixed : Scientific(digits, e));
        if (v < 0) s = "-" + s;
    }
    // The size is checked before anything is copied, so a short buffer is left untouched. No
    // terminating zero is written; the returned pointer marks the end.
    if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

}  // namespace

namespace detail {
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}
std::to_chars_result PortableToChars(char* first, char* last, float value) {
    return Write(first, last, value, false);
}
std::to_chars_result PortableToChars(char* first, char* last, double value) {
    return Write(first, last, value, false);
}
std::to_chars_result PortableToCharsFixed(char* first, char* last, float value) {
    return Write(first, last, value, true);
}
}  // namespace detail


#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
// Either the library announces full support or it is libstdc++ with GCC 11 or newer. The choice is
// made at compile time for all the functions below.
#define TS_STD_FLOAT_CHARS 1
#endif

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
#ifdef TS_STD_FLOAT_CHARS
    return std::from_chars(first, last, value);
#else
    return detail::PortableFromChars(first, last, value);
#endif
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#ifdef TS_STD_FLOAT_CHARS
    return std::from_chars(first, last, value);
#else
    return detail::PortableFromChars(first, last, value);
#endif
}
std::to_chars_result ToChars(char* first, char* last, float value) {
#ifdef TS_STD_FLOAT_CHARS
    return std::to_chars(first, last, value);
#else
    return detail::PortableToChars(first, last, value);
#endif
}
std::to_chars_result ToChars(char* first, char* last, double value) {
#ifdef TS_STD_FLOAT_CHARS
    return std::to_chars(first, last, value);
#else
    return detail::PortableToChars(first, last, value);
#endif
}
// Never switches to scientific form, so very large or small values give long text and need a
// matching buffer.
std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
#ifdef TS_STD_FLOAT_CHARS
    return std::to_chars(first, last, value, std::chars_format::fixed);
#else
    return detail::PortableToCharsFixed(first, last, value);
#endif
}


}  // namespace platform
