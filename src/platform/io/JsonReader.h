#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/log/GameError.h"
#include "platform/math/Math.h"

namespace platform {

// A field of a data file that could not be read. what() is "file: field: problem", for example
// "scenes/3.json: terrain.resolution: 5000 is above the bound 1025"; a syntax error names the
// line and column in the field's place ("scenes/3.json: line 4, column 7: ...").
class JsonError : public GameError {
public:
    JsonError(std::string file, std::string field, std::string problem);
    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_, field_, problem_;
};

class JsonDocument;

// A value inside a parsed data file, with the path that leads to it ("lights[2].color"). Every
// read checks the kind and the bounds and throws JsonError naming the file and the path. A read
// with a default returns the default when the field is absent; a present field of the wrong kind
// is still an error. Colours are text "#rrggbb" or "#rrggbbaa" (either case), vectors are arrays
// of numbers. Nodes share the document: they stay valid after the JsonDocument is gone.
class JsonNode {
public:
    const std::string& file() const;
    const std::string& path() const { return path_; }  // "" for the top of the file
    const nlohmann::json& raw() const { return *value_; }

    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;
    bool IsNull() const;

    // ---- this value itself ----
    double AsNumber(double lo, double hi) const;  // finite, within [lo, hi]
    float AsFloat(float lo, float hi) const;
    int AsInt(int lo, int hi) const;  // whole (1.0 counts as 1), within [lo, hi]
    int64_t AsInt64(int64_t lo, int64_t hi) const;
    bool AsBool() const;
    std::string AsString() const;
    Vector2 AsVec2(float lo, float hi) const;  // [x, y], each within [lo, hi]
    Vector3 AsVec3(float lo, float hi) const;  // [x, y, z]
    Color AsColour() const;
    // Index of the text among `names`; otherwise an error listing them.
    size_t AsChoice(const std::vector<std::string_view>& names) const;
    // Elements of an array (at most maxCount), members of an object (at most maxCount).
    std::vector<JsonNode> Elements(size_t maxCount) const;
    std::vector<std::pair<std::string, JsonNode>> Members(size_t maxCount) const;
    size_t Size() const;  // elements of an array or members of an object, else 0

    // ---- fields of this object ----
    bool Has(const std::string& key) const;        // false when this is not an object
    JsonNode Field(const std::string& key) const;  // required: "missing" otherwise
    std::optional<JsonNode> Find(const std::string& key) const;
    JsonNode Object(const std::string& key) const;         // required, must be an object
    JsonNode ObjectOrEmpty(const std::string& key) const;  // an empty object when absent
    std::vector<JsonNode> Array(const std::string& key, size_t maxCount) const;
    std::vector<JsonNode> ArrayOrEmpty(const std::string& key, size_t maxCount) const;

    double Number(const std::string& key, double lo, double hi) const;
    double Number(const std::string& key, double lo, double hi, double fallback) const;
    float Float(const std::string& key, float lo, float hi) const;
    float Float(const std::string& key, float lo, float hi, float fallback) const;
    int Int(const std::string& key, int lo, int hi) const;
    int Int(const std::string& key, int lo, int hi, int fallback) const;
    int64_t Int64(const std::string& key, int64_t lo, int64_t hi) const;
    int64_t Int64(const std::string& key, int64_t lo, int64_t hi, int64_t fallback) const;
    bool Bool(const std::string& key) const;
    bool Bool(const std::string& key, bool fallback) const;
    std::string String(const std::string& key) const;
    std::string String(const std::string& key, const std::string& fallback) const;
    Vector2 Vec2(const std::string& key, float lo, float hi) const;
    Vector2 Vec2(const std::string& key, float lo, float hi, Vector2 fallback) const;
    Vector3 Vec3(const std::string& key, float lo, float hi) const;
    Vector3 Vec3(const std::string& key, float lo, float hi, Vector3 fallback) const;
    Color Colour(const std::string& key) const;
    Color Colour(const std::string& key, const Color& fallback) const;

    // Text naming one of a fixed set of values:
    //   r.Enum<Mode>("mode", {{"if", Mode::If}, {"ifnot", Mode::IfNot}})
    template <class E>
    E Enum(const std::string& key, std::initializer_list<std::pair<std::string_view, E>> table) const {
        return table.begin()[Field(key).AsChoice(Names(table))].second;
    }
    template <class E>
    E Enum(const std::string& key, std::initializer_list<std::pair<std::string_view, E>> table,
           E fallback) const {
        return Present(key) ? Enum(key, table) : fallback;
    }

    // Keys of this object that are not in `known` (for a caller that warns or refuses).
    std::vector<std::string> UnknownKeys(std::initializer_list<std::string_view> known) const;

    // Throws JsonError for this value, or for one of its fields.
    [[noreturn]] void Fail(const std::string& problem) const;
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;

private:
    friend class JsonDocument;
    struct Doc;
    JsonNode(std::shared_ptr<const Doc> doc, const nlohmann::json* value, std::string path);
    JsonNode Child(const nlohmann::json& value, std::string path) const;
    bool Present(const std::string& key) const;  // like Has, but this must be an object
    std::string KeyPath(const std::string& key) const;
    template <class E>
    static std::vector<std::string_view> Names(std::initializer_list<std::pair<std::string_view, E>> table) {
        std::vector<std::string_view> names;
        for (const auto& entry : table) names.push_back(entry.first);
        return names;
    }

    std::shared_ptr<const Doc> doc_;
    const nlohmann::json* value_;
    std::string path_;
};

// A parsed data file. Parse errors throw JsonError with the line and column.
class JsonDocument {
public:
    static JsonDocument Parse(std::string_view text, const std::string& file);
    // Wraps an already parsed value (copied), for readers handed a json value.
    static JsonDocument FromValue(const nlohmann::json& value, const std::string& file);

    JsonNode Root() const;

private:
    explicit JsonDocument(std::shared_ptr<const JsonNode::Doc> doc) : doc_(std::move(doc)) {}
    std::shared_ptr<const JsonNode::Doc> doc_;
};

// The shortest text that reads back as v ("5000", "0.25", "1e+30"), for messages.
std::string JsonNumberText(double v);

}  // namespace platform
