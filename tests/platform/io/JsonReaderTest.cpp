/*
 * Exercises typed, bounds-checked reading of JSON, where each node knows its file label and its
 * path from the top. Text is parsed into a document, nodes are taken from its root, and values are
 * read from them by field name with a range or a default. The tests cover good values, the exact
 * wording of refusals, the position given for syntax errors, and nodes used after their document
 * is gone. A refusal arrives as a thrown JsonError, so the failing cases run inside try blocks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/io/JsonReader.h"

using platform::Color;
using platform::JsonDocument;
using platform::JsonError;
using platform::JsonNode;

namespace {

// The name is only a label for messages; the content comes from the text given. The document is a
// temporary that dies on return, so every test using this helper relies on nodes keeping their
// data alive.
JsonNode Root(const std::string& text) { return JsonDocument::Parse(text, "scenes/3.json").Root(); }

// Greater is left out of the name tables below, so it can only come back as a default.
enum class Mode { If, IfNot, Greater };

TEST(JsonReader, ReadsTypedFieldsDefaultsAndPaths) {
    const JsonNode r = Root(R"({
        "terrain": {"resolution": 513, "seed": 4294967295, "size": [200, 180.5]},
        "lights": [{"color": "#FF8000"}, {"color": "#00ff0080", "rotation": [10, -20, 30]}],
        "mode": "ifnot", "whole": 3.0, "on": true, "name": "meadow",
        "clips": {"walk": 1.5, "run": 0.75}
    })");
    const JsonNode t = r.Object("terrain");
    EXPECT_EQ(t.path(), "terrain");
    EXPECT_EQ(t.Int("resolution", 2, 1025), 513);
    // 4294967295 is the largest unsigned 32-bit value and does not fit an int, hence the 64-bit
    // read.
    EXPECT_EQ(t.Int64("seed", 0, 4294967295), 4294967295);
    EXPECT_EQ(t.Vec2("size", 10, 5000), platform::Vector2(200.f, 180.5f));
    // 3.0 is accepted as an integer because it has no fractional part; 2.5 is refused in the next
    // test.
    EXPECT_EQ(r.Int("whole", 0, 10), 3);
    EXPECT_TRUE(r.Bool("on"));
    EXPECT_EQ(r.String("name"), "meadow");
    EXPECT_EQ(r.Enum<Mode>("mode", {{"if", Mode::If}, {"ifnot", Mode::IfNot}}), Mode::IfNot);

    const auto lights = r.Array("lights", 8);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[1].path(), "lights[1]");
    // Hex 80 is 128, so green is 128/255. Six digits leave alpha at 1, while the eight digits of
    // the next colour set it to 128/255. Either letter case is accepted.
    EXPECT_EQ(lights[0].Colour("color"), (Color{1.f, 128 / 255.f, 0.f, 1.f}));
    EXPECT_EQ(lights[1].Colour("color"), (Color{0.f, 1.f, 0.f, 128 / 255.f}));
    EXPECT_EQ(lights[1].Vec3("rotation", -720, 720), platform::Vector3(10, -20, 30));

    // Absent fields take their defaults; an absent object or list reads as empty.
    EXPECT_EQ(r.Int("missing", 0, 9, 7), 7);
    EXPECT_FLOAT_EQ(r.Float("missing", 0, 9, 2.5f), 2.5f);
    EXPECT_EQ(r.String("missing", "x"), "x");
    EXPECT_FALSE(r.Bool("missing", false));
    EXPECT_EQ(r.Enum<Mode>("missing", {{"if", Mode::If}}, Mode::Greater), Mode::Greater);
    EXPECT_EQ(r.Colour("missing", Color{0.5f, 0.5f, 0.5f, 1.f}), (Color{0.5f, 0.5f, 0.5f, 1.f}));
    EXPECT_EQ(r.ObjectOrEmpty("missing").Size(), 0u);
    EXPECT_EQ(r.ObjectOrEmpty("missing").Float("x", 0, 1, 0.25f), 0.25f);
    EXPECT_TRUE(r.ArrayOrEmpty("missing", 4).empty());
    EXPECT_FALSE(r.Find("missing").has_value());

    const auto clips = r.Object("clips").Members(16);
    ASSERT_EQ(clips.size(), 2u);
    // The path is checked against whichever name came first, so the test does not depend on member
    // order.
    EXPECT_EQ(clips[0].second.path(), clips[0].first == "run" ? "clips.run" : "clips.walk");
    // Reports the members that the given list does not name; "clips" is the one left out here.
    EXPECT_EQ(r.UnknownKeys({"terrain", "lights", "mode", "whole", "on", "name"}),
              std::vector<std::string>{"clips"});
}

// Every bad field is refused as "file: field: problem".
TEST(JsonReader, RefusesBadFieldsNamingFileFieldAndProblem) {
    // The text is valid JSON throughout, so parsing succeeds and each fault shows only when its
    // field is read. "big" is 2^64-1, which would become -1 if squeezed into a signed 64-bit
    // integer and be reported as below 0; the expected message says above 10.
    const JsonNode r = Root(R"({
        "terrain": {"resolution": 5000, "seed": 4294967296, "fraction": 2.5, "size": [10, "x"],
                    "huge": 1e30, "big": 18446744073709551615, "neg": -4},
        "lights": [{"color": "#ff8000"}, {"color": "#ff80"}, {"color": [1, 0, 0]}, {"color": "#gg0000"}],
        "mode": "sometimes", "name": 12, "list": {"a": 1}, "on": "yes", "rot": [1, 2]
    })");
    const JsonNode t = r.Object("terrain");
    // Fetching the list succeeds although three of its colours are bad, since entries are checked
    // when read. Its limit of 8 admits the four entries; one case below asks again with a limit of
    // 3.
    const auto lights = r.Array("lights", 8);
    // Each read is wrapped in a function so that it throws inside the try block of the loop, not
    // while the table is being built. The cases with a default show that it covers absence only:
    // "on" holding text is refused even when false is offered.
    struct Case {
        std::function<void()> read;
        const char* what;
    } cases[] = {
        {[&] { t.Int("resolution", 2, 1025); },
         "scenes/3.json: terrain.resolution: 5000 is above the bound 1025"},
        {[&] { t.Int64("seed", 0, 4294967295); },
         "scenes/3.json: terrain.seed: 4294967296 is above the bound 4294967295"},
        {[&] { t.Int("neg", 0, 10); }, "scenes/3.json: terrain.neg: -4 is below the bound 0"},
        {[&] { t.Int("fraction", 0, 10); }, "scenes/3.json: terrain.fraction: 2.5 is not a whole number"},
        {[&] { t.Int("huge", 0, 10); }, "scenes/3.json: terrain.huge: 1e+30 is above the bound 10"},
        {[&] { t.Int("big", 0, 10); },
         "scenes/3.json: terrain.big: 18446744073709551615 is above the bound 10"},
        {[&] { t.Float("huge", 0, 1000); }, "scenes/3.json: terrain.huge: 1e+30 is above the bound 1000"},
        {[&] { t.Float("neg", 0.5f, 2); }, "scenes/3.json: terrain.neg: -4 is below the bound 0.5"},
        {[&] { t.Float("neg", 0.01f, 2); }, "scenes/3.json: terrain.neg: -4 is below the bound 0.01"},
        {[&] { t.Vec2("size", 10, 5000); }, "scenes/3.json: terrain.size[1]: expected a number, found text"},
        {[&] { t.Vec3("size", 10, 5000); }, "scenes/3.json: terrain.size: expected [x, y, z], found a list"},
        {[&] { t.Int("missing", 0, 1); }, "scenes/3.json: terrain.missing: missing"},
        {[&] { lights[1].Colour("color"); },
         "scenes/3.json: lights[1].color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#ff80\""},
        {[&] { lights[2].Colour("color"); },
         "scenes/3.json: lights[2].color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found a list"},
        {[&] { lights[3].Colour("color"); },
         "scenes/3.json: lights[3].color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#gg0000\""},
        {[&] { r.Array("lights", 3); }, "scenes/3.json: lights: 4 entries are above the bound 3"},
        {[&] { r.Array("list", 3); }, "scenes/3.json: list: expected a list, found an object"},
        {[&] { r.Object("name"); }, "scenes/3.json: name: expected an object, found a number"},
        {[&] { r.String("name"); }, "scenes/3.json: name: expected text, found a number"},
        {[&] { r.Bool("on"); }, "scenes/3.json: on: expected true or false, found text"},
        {[&] { r.Bool("on", false); }, "scenes/3.json: on: expected true or false, found text"},
        {[&] { r.Vec2("rot", -1, 1); }, "scenes/3.json: rot[1]: 2 is above the bound 1"},
        {[&] {
             r.Enum<Mode>("mode", {{"if", Mode::If}, {"ifnot", Mode::IfNot}});
         },
         "scenes/3.json: mode: \"sometimes\" is not one of if, ifnot"},
        {[&] { r.Field("name").Field("x"); }, "scenes/3.json: name: expected an object, found a number"},
        {[&] { r.Field("name").Int("x", 0, 1, 0); },
         "scenes/3.json: name: expected an object, found a number"},
        {[&] { r.Field("rot").ObjectOrEmpty("x"); }, "scenes/3.json: rot: expected an object, found a list"},
        {[&] { Root("[1, 2]").Field("x"); }, "scenes/3.json: (top): expected an object, found a list"},
        {[&] { r.Fail("lights", "names no light"); }, "scenes/3.json: lights: names no light"},
    };
    // The whole message is compared, so changing any wording, number format or path in the reader
    // means changing this table. ADD_FAILURE does not stop the test, so one wrong case does not
    // hide the rest.
    for (const auto& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no error, expected " << c.what;
        } catch (const JsonError& e) {
            EXPECT_EQ(std::string(e.what()), c.what);
        }
    }
}

TEST(JsonReader, SyntaxErrorsNameLineAndColumn) {
    // Lines and columns count from 1 and point at the offending character. In the first case the
    // third line has two spaces, the quoted name, a colon and a space, which puts the brace at
    // column 8. The last case shows that text after a complete value is refused too.
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": }\n", "line 3, column 8"},
        {"{\"a\": [1, 2}", "line 1, column 12"},
        {"", "line 1, column 1"},
        {"{\"a\": 1}\n\n]", "line 3, column 1"},
    };
    for (const auto& c : cases) {
        try {
            JsonDocument::Parse(c.text, "animators/bird.json");
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const JsonError& e) {
            EXPECT_EQ(e.file(), "animators/bird.json");
            EXPECT_EQ(e.field(), c.field) << e.what();
            // rfind with position 0 tests for a prefix. What follows "not valid JSON" is left
            // open, so the detail may vary.
            EXPECT_EQ(std::string(e.what()).rfind(
                          std::string("animators/bird.json: ") + c.field + ": not valid JSON", 0),
                      0u)
                << e.what();
        }
    }
}

TEST(JsonReader, NodesOutliveTheirDocumentAndErrorsAreGameErrors) {
    // The document, its root node and the parsed text are all gone after this statement; n must
    // hold what it needs, including the file label and the path "a" used in the message below.
    JsonNode n = JsonDocument::Parse(R"({"a": {"b": 2}})", "f.json").Root().Object("a");
    EXPECT_EQ(n.Int("b", 0, 5), 2);
    try {
        // The same value 2 that passed with bounds 0 to 5 now fails the lower bound of 3. Catching
        // the error as GameError shows that code handling general game errors also receives JSON
        // errors.
        n.Int("b", 3, 5);
        ADD_FAILURE();
    } catch (const platform::GameError& e) {
        EXPECT_STREQ(e.what(), "f.json: a.b: 2 is below the bound 3");
    }
}

}  // namespace
