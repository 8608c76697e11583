/*
 * Words the refusal of a table number outside its bound, quoting the field's text and both limits.
 */
#include "data/TableBounds.h"

#include <cstdio>

#include "platform/io/Echo.h"

namespace game {

namespace {

// %g keeps limits short: 0.01f reads "0.01", where std::to_string would give "0.010000".
std::string Short(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::string TableBounds::Refused(const std::string& text, IntBound b) {
    return platform::Quoted(text) + " is outside the bound " + std::to_string(b.lo) + " to " +
           std::to_string(b.hi);
}

std::string TableBounds::Refused(const std::string& text, FloatBound b) {
    return platform::Quoted(text) + " is outside the bound " + Short(b.lo) + " to " + Short(b.hi);
}

}  // namespace game
