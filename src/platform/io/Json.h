#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Small helpers over nlohmann-json for files written by the game.
class Json {
public:
    // Why a text is not JSON: the line and column (from 1, the column counts bytes) where the
    // library stopped, and what it said, without its own prefix and with a long token cut.
    struct Failure {
        size_t line = 0, column = 0;
        std::string problem;
        std::string Where() const;  // "line 4, column 7"
    };
    // Parses outside text. Every refusal of the library (a syntax error, a number too large for
    // a double such as 1e400, ...) comes back as none with *failure filled, never as a throw.
    static std::optional<nlohmann::json> Parse(std::string_view text, Failure* failure = nullptr);

    // The double whose shortest text equals the float's shortest text, so 0.7f is written as 0.7
    // rather than 0.699999988079071 (a whole value still prints as 1.0). NaN and infinities, which
    // JSON cannot hold, become 0.
    static double FloatToNumber(float v);
    // One line, no spaces; text that is not valid UTF-8 is replaced rather than failing the write.
    static std::string Compact(const nlohmann::ordered_json& value);

    // Typed reads for records parsed from outside; a value of the wrong kind throws
    // std::runtime_error naming `where`. An integer must be whole and fit in 32 bits (1.0 is 1).
    static int ReadInt(const nlohmann::json& value, const std::string& where);
    static float ReadFloat(const nlohmann::json& value, const std::string& where);
    static bool ReadBool(const nlohmann::json& value, const std::string& where);
    static std::string ReadString(const nlohmann::json& value, const std::string& where);
};

}  // namespace platform
