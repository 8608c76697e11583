/*
 * Number and text helpers around nlohmann-json values. Writing turns a float into the double that
 * prints the same short digits and dumps a value on one line. Reading checks the stored kind first
 * and throws with the caller's `where` text when it does not fit.
 */
#include "platform/io/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/io/CharConv.h"

namespace platform {

double Json::FloatToNumber(float v) {
    if (!std::isfinite(v)) return 0.0;
    char buf[64];
    // One byte is held back from ToChars for the terminator that strtod needs.
    auto res = ToChars(buf, buf + sizeof buf - 1, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

std::string Json::Compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {
[[noreturn]] void Fail(const std::string& where, const char* expected, const nlohmann::json& value) {
    throw std::runtime_error(where + ": expected " + expected + ", found " + value.type_name());
}
}  // namespace

int Json::ReadInt(const nlohmann::json& value, const std::string& where) {
    // Unsigned comes first because is_number_integer is true for unsigned values as well, and one
    // above the int64_t range would turn negative if read as signed.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            Fail(where, "a 32-bit integer", value);
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            Fail(where, "a 32-bit integer", value);
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 2.5 and NaN fail the floor test; infinity and 1e10 pass it but fail the range test. All
        // of them end at the Fail below.
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    Fail(where, "an integer", value);
}

float Json::ReadFloat(const nlohmann::json& value, const std::string& where) {
    // Whole numbers are accepted too, so 3 reads as 3.0f.
    if (!value.is_number()) Fail(where, "a number", value);
    return static_cast<float>(value.get<double>());
}

bool Json::ReadBool(const nlohmann::json& value, const std::string& where) {
    if (!value.is_boolean()) Fail(where, "true or false", value);
    return value.get<bool>();
}

std::string Json::ReadString(const nlohmann::json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, "a text", value);
    return value.get<std::string>();
}

}  // namespace platform
