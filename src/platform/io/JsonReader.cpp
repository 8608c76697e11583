/*
 * Reads values out of a JSON tree with a check of kind and bounds, and refuses a bad one with a
 * JsonError naming the file and the field's path. JsonDocument owns the tree through a shared Doc;
 * a JsonNode shares that Doc, points at one value and carries its path, such as "units[2].name".
 * Keyed readers step to the child with Field and hand over to the matching As reader, so the
 * checks live in one place. Versions with a fallback ask Present first and use the fallback only
 * for an absent key.
 */
#include "platform/io/JsonReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/io/CharConv.h"
#include "platform/io/Echo.h"
#include "platform/io/Json.h"

namespace platform {

using nlohmann::json;

// Nodes hold raw pointers into value and keep the Doc alive by sharing it, so the tree must not
// change once a node exists.
struct JsonNode::Doc {
    json value;
    std::string file;
};

// The base class is built first, while the three parameters are still whole; only then do the
// members take them by move. An empty field drops its part and its colon from the text.
JsonError::JsonError(std::string file, std::string field, std::string problem)
    : GameError(file + ": " + (field.empty() ? std::string() : field + ": ") + problem),
      file_(std::move(file)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

// Non-finite values are named here, before ToChars sees them. ToChars writes no terminator, so
// res.ptr marks the end of the text; 64 bytes are ample, as the shortest form of a double takes at
// most 24.
std::string JsonNumberText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    const auto res = ToChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

namespace {

// The three ways the library stores a number share one name, since a reader of the message sees no
// difference between them.
std::string KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::string:
            return "text";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        default:
            return "a value of another kind";
    }
}

// Call it only for a value outside the range: whatever is not below lo is reported as above hi.
std::string Bounds(double v, double lo, double hi) {
    if (v < lo) return JsonNumberText(v) + " is below the bound " + JsonNumberText(lo);
    return JsonNumberText(v) + " is above the bound " + JsonNumberText(hi);
}

std::string FloatText(float v) {
    char buf[64];
    const auto res = ToChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The -1 for any other character is what AsColour uses to refuse a text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---- document ----

JsonDocument JsonDocument::Parse(std::string_view text, const std::string& file) {
    auto doc = std::make_shared<JsonNode::Doc>();
    doc->file = file;
    Json::Failure why;
    auto value = Json::Parse(text, &why);
    if (!value) throw JsonError(file, why.Where(), "not valid JSON: " + why.problem);
    doc->value = std::move(*value);
    return JsonDocument(std::move(doc));
}

JsonDocument JsonDocument::FromValue(const json& value, const std::string& file) {
    auto doc = std::make_shared<JsonNode::Doc>();
    doc->file = file;
    // The tree is copied, so later changes to the caller's value do not reach the nodes.
    doc->value = value;
    return JsonDocument(std::move(doc));
}

// The root's path is empty: Fail shows it as "(top)", and KeyPath starts its children without a
// dot.
JsonNode JsonDocument::Root() const { return JsonNode(doc_, &doc_->value, ""); }

// ---- node ----

JsonNode::JsonNode(std::shared_ptr<const Doc> doc, const json* value, std::string path)
    : doc_(std::move(doc)), value_(value), path_(std::move(path)) {}

const std::string& JsonNode::file() const { return doc_->file; }

// The node keeps only the address of value, so value must lie in this Doc's tree or outlive every
// node made from it.
JsonNode JsonNode::Child(const json& value, std::string path) const {
    return JsonNode(doc_, &value, std::move(path));
}

std::string JsonNode::KeyPath(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
}

// Throws and so never returns; the readers below rely on that and use the value after a failed
// check's line without testing again.
void JsonNode::Fail(const std::string& problem) const {
    throw JsonError(doc_->file, path_.empty() ? "(top)" : path_, problem);
}

// Blames a child by its key, for when there is no child node to ask, as with a missing field.
void JsonNode::Fail(const std::string& key, const std::string& problem) const {
    throw JsonError(doc_->file, KeyPath(key), problem);
}

bool JsonNode::IsObject() const { return value_->is_object(); }
bool JsonNode::IsArray() const { return value_->is_array(); }
bool JsonNode::IsString() const { return value_->is_string(); }
bool JsonNode::IsNumber() const { return value_->is_number(); }
bool JsonNode::IsBool() const { return value_->is_boolean(); }
bool JsonNode::IsNull() const { return value_->is_null(); }

double JsonNode::AsNumber(double lo, double hi) const {
    if (!value_->is_number()) Fail("expected a number, found " + KindOf(*value_));
    const double v = value_->get<double>();
    // A tree given to FromValue can hold NaN or an infinity. NaN has to be caught here, because
    // both comparisons on the next line are false for it.
    if (!std::isfinite(v)) Fail(JsonNumberText(v) + " is not a finite number");
    if (v < lo || v > hi) Fail(Bounds(v, lo, hi));
    return v;
}

float JsonNode::AsFloat(float lo, float hi) const {
    if (!value_->is_number()) Fail("expected a number, found " + KindOf(*value_));
    const double v = value_->get<double>();
    if (!std::isfinite(v)) Fail(JsonNumberText(v) + " is not a finite number");
    // Bounds are written as the float they are (0.01, not 0.009999999776482582).
    if (v < lo) Fail(JsonNumberText(v) + " is below the bound " + FloatText(lo));
    if (v > hi) Fail(JsonNumberText(v) + " is above the bound " + FloatText(hi));
    // Narrowing comes after the bounds, so with finite bounds a value too large for a float is
    // refused instead of becoming infinity.
    return static_cast<float>(v);
}

int64_t JsonNode::AsInt64(int64_t lo, int64_t hi) const {
    if (!value_->is_number()) Fail("expected a whole number, found " + KindOf(*value_));
    if (value_->is_number_unsigned()) {
        const uint64_t v = value_->get<uint64_t>();
        // A negative hi is tested apart, as its cast to unsigned would be a huge bound that lets
        // everything through.
        if (hi < 0 || v > static_cast<uint64_t>(hi))
            Fail(std::to_string(v) + " is above the bound " + std::to_string(hi));
        // An unsigned value cannot fall below a lo of zero or less, and the guard keeps a negative
        // lo out of the cast.
        if (lo > 0 && v < static_cast<uint64_t>(lo))
            Fail(std::to_string(v) + " is below the bound " + std::to_string(lo));
        return static_cast<int64_t>(v);
    }
    // The library counts unsigned values as integers too, so this test must come second; otherwise
    // a value of 2^63 or more would be read as a negative one.
    if (value_->is_number_integer()) {
        const int64_t v = value_->get<int64_t>();
        if (v < lo) Fail(std::to_string(v) + " is below the bound " + std::to_string(lo));
        if (v > hi) Fail(std::to_string(v) + " is above the bound " + std::to_string(hi));
        return v;
    }
    const double d = value_->get<double>();
    if (!std::isfinite(d)) Fail(JsonNumberText(d) + " is not a finite number");
    if (std::floor(d) != d) Fail(JsonNumberText(d) + " is not a whole number");
    // Compare as doubles first: a value past the int64 range must not be converted.
    if (d < static_cast<double>(lo)) Fail(JsonNumberText(d) + " is below the bound " + std::to_string(lo));
    if (d > static_cast<double>(hi)) Fail(JsonNumberText(d) + " is above the bound " + std::to_string(hi));
    // The double nearest INT64_MAX is 2^63, which does not convert; no bound reaches that far.
    if (d >= 9223372036854775808.0) Fail(JsonNumberText(d) + " is above the bound " + std::to_string(hi));
    const int64_t v = static_cast<int64_t>(d);
    // The bound as a double may have been rounded up, so the exact integers are compared once
    // more. With hi = 9007199254740995 the double bound is 9007199254740996, and that value passes
    // above but is refused here.
    if (v > hi) Fail(JsonNumberText(d) + " is above the bound " + std::to_string(hi));
    return v;
}

// The cast loses nothing, as the result lies between two ints.
int JsonNode::AsInt(int lo, int hi) const { return static_cast<int>(AsInt64(lo, hi)); }

bool JsonNode::AsBool() const {
    if (!value_->is_boolean()) Fail("expected true or false, found " + KindOf(*value_));
    return value_->get<bool>();
}

std::string JsonNode::AsString() const {
    if (!value_->is_string()) Fail("expected text, found " + KindOf(*value_));
    return value_->get<std::string>();
}

Vector2 JsonNode::AsVec2(float lo, float hi) const {
    // The length is checked here so that the message shows the wanted shape; Elements alone would
    // refuse only a list that is too long.
    if (!value_->is_array() || value_->size() != 2) Fail("expected [x, y], found " + KindOf(*value_));
    // Going through Elements gives each number its own path: a bad y in "pos" is reported as
    // "pos[1]".
    const auto e = Elements(2);
    return {e[0].AsFloat(lo, hi), e[1].AsFloat(lo, hi)};
}

Vector3 JsonNode::AsVec3(float lo, float hi) const {
    if (!value_->is_array() || value_->size() != 3) Fail("expected [x, y, z], found " + KindOf(*value_));
    const auto e = Elements(3);
    return {e[0].AsFloat(lo, hi), e[1].AsFloat(lo, hi), e[2].AsFloat(lo, hi)};
}

Color JsonNode::AsColour() const {
    const std::string s = value_->is_string() ? value_->get<std::string>() : std::string();
    // The lengths count the '#', so 7 means six digits and 9 means eight. A value that is not text
    // leaves s empty, and the first test keeps s[0] from being used.
    bool ok = value_->is_string() && (s.size() == 7 || s.size() == 9) && s[0] == '#';
    int d[8] = {0, 0, 0, 0, 0, 0, 15, 15};  // alpha ff when absent
    for (size_t i = 1; ok && i < s.size(); ++i) {
        d[i - 1] = HexDigit(s[i]);
        ok = d[i - 1] >= 0;
    }
    if (!ok) {
        Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " +
             (value_->is_string() ? Quoted(s, '"') : KindOf(*value_)));
    }
    // Two digits make 0 to 255, scaled to 0 to 1: "#ff8000" fills d with 15, 15, 8, 0, 0, 0, 15,
    // 15 and gives 1, 128/255 (about 0.502), 0 and 1.
    auto channel = [&](int i) { return static_cast<float>(d[i] * 16 + d[i + 1]) / 255.f; };
    return {channel(0), channel(2), channel(4), channel(6)};
}

// The result is an index into names, so reordering a caller's list changes what a stored text
// means to it. The match is exact, including case.
size_t JsonNode::AsChoice(const std::vector<std::string_view>& names) const {
    const std::string s = AsString();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) return i;
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + std::string(names[i]);
    Fail(Quoted(s, '"') + " is not one of " + list);
}

std::vector<JsonNode> JsonNode::Elements(size_t maxCount) const {
    if (!value_->is_array()) Fail("expected a list, found " + KindOf(*value_));
    // maxCount itself is allowed. The check comes before the nodes are built, so an oversized list
    // costs no memory here.
    if (value_->size() > maxCount) {
        Fail(std::to_string(value_->size()) + " entries are above the bound " + std::to_string(maxCount));
    }
    std::vector<JsonNode> out;
    out.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i)
        out.push_back(Child((*value_)[i], path_ + "[" + std::to_string(i) + "]"));
    return out;
}

// The library's default object is a sorted map, so the pairs come in key order, not in the order
// of the file.
std::vector<std::pair<std::string, JsonNode>> JsonNode::Members(size_t maxCount) const {
    if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
    if (value_->size() > maxCount) {
        Fail(std::to_string(value_->size()) + " entries are above the bound " + std::to_string(maxCount));
    }
    std::vector<std::pair<std::string, JsonNode>> out;
    out.reserve(value_->size());
    for (auto it = value_->begin(); it != value_->end(); ++it)
        out.emplace_back(it.key(), Child(it.value(), KeyPath(it.key())));
    return out;
}

// The library gives a lone number or text a size of 1; here only lists and objects have one.
size_t JsonNode::Size() const { return value_->is_array() || value_->is_object() ? value_->size() : 0; }

// Unlike Present, this answers false for a value that is not an object instead of throwing.
bool JsonNode::Has(const std::string& key) const { return value_->is_object() && value_->contains(key); }

JsonNode JsonNode::Field(const std::string& key) const {
    if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
    const auto it = value_->find(key);
    // Reported under the child's full path, such as "units[2].name: missing".
    if (it == value_->end()) Fail(key, "missing");
    return Child(*it, KeyPath(key));
}

// Refusing a non-object here keeps the fallback readers from hiding a record of the wrong kind. A
// key holding null is present, so it fails the kind check rather than taking the fallback.
bool JsonNode::Present(const std::string& key) const {
    if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
    return value_->contains(key);
}

// None means the key is absent; a null value comes back as a node.
std::optional<JsonNode> JsonNode::Find(const std::string& key) const {
    if (!Present(key)) return std::nullopt;
    return Field(key);
}

JsonNode JsonNode::Object(const std::string& key) const {
    JsonNode n = Field(key);
    // Fail is called on the child, so the message carries the child's path.
    if (!n.IsObject()) n.Fail("expected an object, found " + KindOf(*n.value_));
    return n;
}

JsonNode JsonNode::ObjectOrEmpty(const std::string& key) const {
    // This object lies outside the Doc, so it is static to outlive the nodes that point at it.
    // Their path still names the absent key, and a required field read from it is reported as
    // missing under that path.
    static const json empty = json::object();
    if (!Present(key)) return Child(empty, KeyPath(key));
    return Object(key);
}

std::vector<JsonNode> JsonNode::Array(const std::string& key, size_t maxCount) const {
    return Field(key).Elements(maxCount);
}

// An absent key and an empty list look the same to the caller, but a value of another kind is
// still refused.
std::vector<JsonNode> JsonNode::ArrayOrEmpty(const std::string& key, size_t maxCount) const {
    if (!Present(key)) return {};
    return Array(key, maxCount);
}

double JsonNode::Number(const std::string& key, double lo, double hi) const {
    return Field(key).AsNumber(lo, hi);
}
// The fallback is returned as given, without a check against lo and hi, and this holds for the
// other bounded readers below. The call without a fallback picks the strict overload above.
double JsonNode::Number(const std::string& key, double lo, double hi, double fallback) const {
    return Present(key) ? Number(key, lo, hi) : fallback;
}
float JsonNode::Float(const std::string& key, float lo, float hi) const { return Field(key).AsFloat(lo, hi); }
float JsonNode::Float(const std::string& key, float lo, float hi, float fallback) const {
    return Present(key) ? Float(key, lo, hi) : fallback;
}
int JsonNode::Int(const std::string& key, int lo, int hi) const { return Field(key).AsInt(lo, hi); }
int JsonNode::Int(const std::string& key, int lo, int hi, int fallback) const {
    return Present(key) ? Int(key, lo, hi) : fallback;
}
int64_t JsonNode::Int64(const std::string& key, int64_t lo, int64_t hi) const {
    return Field(key).AsInt64(lo, hi);
}
int64_t JsonNode::Int64(const std::string& key, int64_t lo, int64_t hi, int64_t fallback) const {
    return Present(key) ? Int64(key, lo, hi) : fallback;
}
bool JsonNode::Bool(const std::string& key) const { return Field(key).AsBool(); }
// A value that is present but not true or false throws; the fallback does not cover it.
bool JsonNode::Bool(const std::string& key, bool fallback) const {
    return Present(key) ? Bool(key) : fallback;
}
std::string JsonNode::String(const std::string& key) const { return Field(key).AsString(); }
std::string JsonNode::String(const std::string& key, const std::string& fallback) const {
    return Present(key) ? String(key) : fallback;
}
Vector2 JsonNode::Vec2(const std::string& key, float lo, float hi) const { return Field(key).AsVec2(lo, hi); }
Vector2 JsonNode::Vec2(const std::string& key, float lo, float hi, Vector2 fallback) const {
    return Present(key) ? Vec2(key, lo, hi) : fallback;
}
Vector3 JsonNode::Vec3(const std::string& key, float lo, float hi) const { return Field(key).AsVec3(lo, hi); }
Vector3 JsonNode::Vec3(const std::string& key, float lo, float hi, Vector3 fallback) const {
    return Present(key) ? Vec3(key, lo, hi) : fallback;
}
Color JsonNode::Colour(const std::string& key) const { return Field(key).AsColour(); }
// As with the other fallbacks, a malformed colour is an error, not a reason to use the fallback.
Color JsonNode::Colour(const std::string& key, const Color& fallback) const {
    return Present(key) ? Colour(key) : fallback;
}

// Returns the unexpected keys instead of throwing, so the caller decides whether they matter. Only
// this object's own keys are compared, not those of nested ones, and a value that is not an object
// gives an empty list.
std::vector<std::string> JsonNode::UnknownKeys(std::initializer_list<std::string_view> known) const {
    std::vector<std::string> out;
    if (!value_->is_object()) return out;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        bool found = false;
        for (auto k : known) found = found || k == it.key();
        if (!found) out.push_back(it.key());
    }
    return out;
}

}  // namespace platform
