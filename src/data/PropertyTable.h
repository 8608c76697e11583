/*
 * Maps header names to functions that convert a field's text and store it in a record of type T. A
 * caller chains Int, Float, String and Enum to register members, then walks properties() and calls
 * an entry's set with a record and a text. The setters hold pointers to members and no record, so
 * one table can fill many records. Conversion and checks come before the assignment, so a refused
 * text leaves the record as it was.
 */
#pragma once
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/TableBounds.h"
#include "data/TextParse.h"

namespace game {

// The settable properties of a header-driven record, by header name. Each setter converts the
// field text to the property's type and returns why it could not, or nothing on success.
template <class T>
class PropertyTable {
public:
    using Setter = std::function<std::optional<std::string>(T&, std::string_view)>;
    struct Property {
        std::string name;
        Setter set;
    };

    // A whole number; with a bound, a value outside it is refused.
    PropertyTable& Int(std::string name, int T::*member,
                       IntBound bound = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        return Add(std::move(name),
                   [member, bound](T& record, std::string_view text) -> std::optional<std::string> {
                       auto v = TextParse::Int(text);
                       if (!v) return TextParse::Refused(text, "a whole number");
                       // With a bound of 0 to 10, the text "12" converts but stops here, and the
                       // member keeps its old value.
                       if (!bound.Holds(*v))
                           return TableBounds::Refused(std::string(TextParse::Trim(text)), bound);
                       record.*member = *v;
                       return std::nullopt;
                   });
    }

    // Works as Int does. The default bound starts at -max because numeric_limits<float>::min() is
    // the smallest positive normal value, not the most negative one.
    PropertyTable& Float(std::string name, float T::*member,
                         FloatBound bound = {-std::numeric_limits<float>::max(),
                                             std::numeric_limits<float>::max()}) {
        return Add(std::move(name),
                   [member, bound](T& record, std::string_view text) -> std::optional<std::string> {
                       auto v = TextParse::Float(text);
                       if (!v) return TextParse::Refused(text, "a number");
                       if (!bound.Holds(*v))
                           return TableBounds::Refused(std::string(TextParse::Trim(text)), bound);
                       record.*member = *v;
                       return std::nullopt;
                   });
    }

    // Stores the text untrimmed and has no failure case; an empty field gives an empty string.
    PropertyTable& String(std::string name, std::string T::*member) {
        return Add(std::move(name), [member](T& record, std::string_view text) -> std::optional<std::string> {
            record.*member = std::string(text);
            return std::nullopt;
        });
    }

    // An enumeration, parsed from its member name; `members` lists them for the error text.
    template <class E>
    PropertyTable& Enum(std::string name, E T::*member, std::optional<E> (*parse)(std::string_view),
                        std::string members) {
        // The setter outlives this call, so it holds its own copy of `members`.
        return Add(std::move(name),
                   [member, parse, members](T& record, std::string_view text) -> std::optional<std::string> {
                       auto v = parse(TextParse::Trim(text));
                       if (!v) return TextParse::Refused(text, "one of " + members);
                       record.*member = *v;
                       return std::nullopt;
                   });
    }

    const std::vector<Property>& properties() const { return properties_; }

private:
    // Appends in call order without looking for an earlier entry of the same name; returning *this
    // lets the calls chain.
    PropertyTable& Add(std::string name, Setter set) {
        properties_.push_back({std::move(name), std::move(set)});
        return *this;
    }

    std::vector<Property> properties_;
};

}  // namespace game
