/*
 * Exercises the JSON helpers on both sides: turning floats and objects into compact text, and
 * reading single values with a strict type check. Each read takes a spot name that its error must
 * mention.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/io/Json.h"

using platform::Json;

namespace {

// Widening 0.1f to double would print 0.10000000149011612, so the number has to be chosen from the
// float's own shortest text. JSON has no NaN, which is written as 0.0.
TEST(Json, FloatsAreWrittenByTheirShortestText) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{1.0f, "1.0"},
                 {0.0f, "0.0"},
                 {0.7f, "0.7"},
                 {0.1f, "0.1"},
                 {0.35f, "0.35"},
                 {-2.5f, "-2.5"},
                 {std::numeric_limits<float>::quiet_NaN(), "0.0"}};
    for (const auto& c : cases) EXPECT_EQ(Json::Compact(Json::FloatToNumber(c.value)), c.text) << c.text;
}

TEST(Json, CompactIsOneLineAndKeepsMemberOrder) {
    nlohmann::ordered_json o;
    o["z"] = 1;
    o["a"] = nlohmann::ordered_json::array({1, 2});
    // The byte FF is not valid UTF-8; it comes out as the three-byte replacement character U+FFFD
    // instead of making the write fail.
    o["name"] = std::string("bad \xff byte");
    EXPECT_EQ(Json::Compact(o), "{\"z\":1,\"a\":[1,2],\"name\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(Json, TypedReadsAcceptTheirKindAndNameTheSpotOtherwise) {
    using J = nlohmann::json;
    EXPECT_EQ(Json::ReadInt(J(42), "w"), 42);
    EXPECT_EQ(Json::ReadInt(J(-7), "w"), -7);
    EXPECT_EQ(Json::ReadInt(J(3000.0), "w"), 3000);
    EXPECT_FLOAT_EQ(Json::ReadFloat(J(1), "w"), 1.0f);
    EXPECT_TRUE(Json::ReadBool(J(true), "w"));
    EXPECT_EQ(Json::ReadString(J("x"), "w"), "x");

    // The large values catch silent narrowing: 4294967296 is 2^32 and would wrap to 0, and
    // 3000000000 exceeds the int limit of 2147483647.
    const J bad[] = {J(2.5),           J("12"),          J(true),   J(4294967296LL),
                     J(-4294967296LL), J(3000000000ULL), J::array()};
    for (const auto& b : bad) {
        try {
            Json::ReadInt(b, "Money");
            ADD_FAILURE() << b.dump();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Money"), std::string::npos);
        }
    }
    EXPECT_THROW(Json::ReadFloat(J("1"), "w"), std::runtime_error);
    EXPECT_THROW(Json::ReadBool(J(1), "w"), std::runtime_error);
    EXPECT_THROW(Json::ReadString(J(nullptr), "w"), std::runtime_error);
}

}  // namespace
