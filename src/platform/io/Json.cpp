#include "platform/io/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/io/CharConv.h"
#include "platform/io/Echo.h"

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

// The library's own tree builder, told where each refusal happened: its exceptions carry the
// place only for syntax errors, while the parser hands every refusal (a number overflow too) to
// the handler with the position.
class PlacedDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit PlacedDomParser(nlohmann::json& root) : json_sax_dom_parser(root, false) {}
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        failed = true;
        this->position = position;
        this->token = token;
        message = ex.what();
        return false;
    }
    bool failed = false;
    std::size_t position = 0;
    std::string token, message;
};

// Line and column (from 1) of a byte offset; the column counts bytes.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ...; last read:
// '...'" becomes "syntax error ...; last read: '...'" with the token quoted short.
std::string Explain(std::string message) {
    if (size_t p = message.find("] "); message.rfind("[json.exception.", 0) == 0 && p != std::string::npos)
        message.erase(0, p + 2);
    if (message.rfind("parse error", 0) == 0)
        if (size_t p = message.find(": "); p != std::string::npos) message.erase(0, p + 2);
    const std::string lastRead = "; last read: '";
    if (size_t p = message.find(lastRead); p != std::string::npos && message.back() == '\'') {
        const std::string token =
            message.substr(p + lastRead.size(), message.size() - p - lastRead.size() - 1);
        message = message.substr(0, p) + "; last read: " + Quoted(token);
    }
    return Echo(message, 400);
}

[[noreturn]] void Fail(const std::string& where, const char* expected, const nlohmann::json& value) {
    throw std::runtime_error(where + ": expected " + expected + ", found " + value.type_name());
}
}  // namespace

std::string Json::Failure::Where() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<nlohmann::json> Json::Parse(std::string_view text, Failure* failure) {
    nlohmann::json root;
    PlacedDomParser sax(root);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax) && !sax.failed;
    } catch (const nlohmann::json::exception& e) {
        // Not expected with the handler above; still never let one through.
        sax.failed = true;
        sax.message = e.what();
        sax.position = 0;
    }
    if (ok) return root;
    if (failure) {
        // The position is one past the character the parser stopped at; a number that overflows
        // is placed at its start.
        size_t at = sax.position > 0 ? sax.position - 1 : 0;
        if (sax.message.find("number overflow") != std::string::npos && sax.position >= sax.token.size())
            at = sax.position - sax.token.size();
        const auto [line, column] = LineColumn(text, at);
        failure->line = line;
        failure->column = column;
        failure->problem = Explain(sax.message);
    }
    return std::nullopt;
}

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
