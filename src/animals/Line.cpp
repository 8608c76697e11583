/*
 * Converts between equation text such as "y = 2x + 1 (0, 5]" and a line's slope, intercept and
 * bounds. The constructor strips whitespace, picks vertical, horizontal or slanted by which of x
 * and y occur, then stores the optional interval as bounds, in y for a vertical line and in x
 * otherwise. ToString writes the same grammar back. Malformed text makes the constructor throw
 * std::invalid_argument.
 */
#include "animals/Line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/io/CharConv.h"

namespace game {

namespace {

// The whole piece must be consumed, so "2z" and an empty piece both throw. The full equation in
// text serves only the error message.
float ParseNumber(std::string_view piece, std::string_view text) {
    float v = 0.f;
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    auto [ptr, ec] = platform::FromChars(first, last, v);
    if (piece.empty() || ec != std::errc() || ptr != last) {
        throw std::invalid_argument("Line: \"" + std::string(piece) + "\" is not a number in \"" +
                                    std::string(text) + "\"");
    }
    return v;
}

// The defaults, unbounded and open at both ends, are what an equation without an interval keeps.
struct Interval {
    float lo = -Line::inf, hi = Line::inf;
    bool loClosed = false, hiClosed = false;
};

// An interval end: "-*" and "*" stand for the infinities, open or closed, on either end.
float ParseEnd(std::string_view piece, std::string_view text) {
    if (piece == "-*") return -Line::inf;
    if (piece == "*") return Line::inf;
    return ParseNumber(piece, text);
}

// Reads "(lo,hi)" and its closed variants.
Interval ParseInterval(std::string_view s, std::string_view text) {
    if (s.size() < 2) throw std::invalid_argument("Line: bad interval in \"" + std::string(text) + "\"");
    const char open = s.front();
    const char close = s.back();
    if ((open != '(' && open != '[') || (close != ')' && close != ']')) {
        throw std::invalid_argument("Line: bad interval brackets in \"" + std::string(text) + "\"");
    }
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos) {
        throw std::invalid_argument("Line: interval without ',' in \"" + std::string(text) + "\"");
    }
    // Brackets at both ends keep comma between 1 and size - 2, so neither length can wrap. In
    // "(0,5]" comma is 2 and size 5, giving "0" and "5".
    std::string_view loText = s.substr(1, comma - 1);
    std::string_view hiText = s.substr(comma + 1, s.size() - comma - 2);
    Interval iv;
    iv.loClosed = open == '[';
    iv.hiClosed = close == ']';
    iv.lo = ParseEnd(loText, text);
    iv.hi = ParseEnd(hiText, text);
    return iv;
}

}  // namespace

Line::Line(std::string_view equationstr) {
    std::string text;
    text.reserve(equationstr.size());
    for (char c : equationstr) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') text.push_back(c);
    }
    const size_t eq = text.find('=');
    if (eq == std::string::npos) throw std::invalid_argument("Line: no '=' in \"" + text + "\"");
    const bool hasY = text.find('y') != std::string::npos;
    const bool hasX = text.find('x') != std::string::npos;
    size_t bracket = text.find_first_of("([", eq);
    const bool hasInterval = bracket != std::string::npos;
    // With no interval the end of the text stands in for the bracket, so the lengths below hold in
    // both cases.
    if (!hasInterval) bracket = text.size();
    const std::string_view all(text);

    if (hasY && !hasX) {
        k = 0.f;
        isVertical = false;
        b = ParseNumber(all.substr(eq + 1, bracket - eq - 1), all);
    } else if (hasX && !hasY) {
        // For a vertical line b is the x position, not an intercept.
        k = inf;
        isVertical = true;
        b = ParseNumber(all.substr(eq + 1, bracket - eq - 1), all);
    } else if (hasX && hasY) {
        isVertical = false;
        // The search starts at '=', so "x=y+3" is refused. The slope must be written out: "y=x+1"
        // throws, "y=1x+1" does not.
        const size_t xPos = text.find('x', eq);
        if (xPos == std::string::npos || xPos > bracket) {
            throw std::invalid_argument("Line: no slope in \"" + text + "\"");
        }
        k = ParseNumber(all.substr(eq + 1, xPos - eq - 1), all);
        // The '+' is required even before a negative intercept: "y=2x+-3" gives b = -3, while
        // "y=2x-3" throws.
        const size_t plus = text.find('+', xPos);
        if (plus == std::string::npos || plus > bracket) {
            throw std::invalid_argument("Line: no intercept in \"" + text + "\"");
        }
        b = ParseNumber(all.substr(plus + 1, bracket - plus - 1), all);
    } else {
        throw std::invalid_argument("Line: neither x nor y in \"" + text + "\"");
    }

    Interval iv;
    if (hasInterval) iv = ParseInterval(all.substr(bracket), all);
    const bool loInf = std::isinf(iv.lo);
    const bool hiInf = std::isinf(iv.hi);
    // "(0,*)" has one infinite end and is a ray; "(0,5)" leaves both flags false, which marks a
    // segment.
    stright_line = loInf && hiInf;
    ray = loInf != hiInf;
    if (isVertical) {
        y1 = iv.lo;
        y2 = iv.hi;
        y1equal = iv.loClosed;
        y2equal = iv.hiClosed;
    } else {
        x1 = iv.lo;
        x2 = iv.hi;
        x1equal = iv.loClosed;
        x2equal = iv.hiClosed;
    }
}

std::string Line::Number(float v) {
    char buf[64];
    auto [ptr, ec] = platform::ToCharsFixed(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

std::string Line::Number6(float v) {
    char buf[64];
    // The longest finite float takes 47 characters here, so 64 bytes never truncate.
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
    return buf;
}

std::string Line::ToString() const {
    std::string s;
    float lo = x1, hi = x2;
    bool loClosed = x1equal, hiClosed = x2equal;
    if (isVertical) {
        s = "x = " + Number(b);
        lo = y1;
        hi = y2;
        loClosed = y1equal;
        hiClosed = y2equal;
    } else if (k == 0.f) {
        s = "y = " + Number(b);
    } else {
        // The '+' stays even when b is negative, since the constructor searches for it.
        s = "y = " + Number(k) + "x +" + Number(b);
    }
    // Each end as it is, sign and bracket included, so that the text reads back as this line.
    auto end = [](float v) { return std::isinf(v) ? std::string(v < 0.f ? "-*" : "*") : Number(v); };
    s += loClosed ? "   [" : "   (";
    s += end(lo);
    s += " , ";
    s += end(hi);
    s += hiClosed ? "]" : ")";
    return s;
}

}  // namespace game
