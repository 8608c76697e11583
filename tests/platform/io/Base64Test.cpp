#include <gtest/gtest.h>

#include <string>

#include "platform/io/Base64.h"

using platform::Base64;

namespace {

struct Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648 section 10.
const Vector kVectors[] = {{"", ""},
                           {"f", "Zg=="},
                           {"fo", "Zm8="},
                           {"foo", "Zm9v"},
                           {"foob", "Zm9vYg=="},
                           {"fooba", "Zm9vYmE="},
                           {"foobar", "Zm9vYmFy"}};

TEST(Base64, StandardVectorsBothWays) {
    for (const auto& v : kVectors) {
        EXPECT_EQ(Base64::Encode(v.plain), v.encoded) << v.plain;
        auto back = Base64::Decode(v.encoded);
        ASSERT_TRUE(back) << v.encoded;
        EXPECT_EQ(*back, v.plain);
    }
}

TEST(Base64, EveryByteValueRoundTripsWithPlusAndSlashAndNoLineBreaks) {
    std::string bytes;
    for (int rep = 0; rep < 4; ++rep)
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    std::string text = Base64::Encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64::Decode(text), bytes);
}

TEST(Base64, WhiteSpaceIsSkipped) {
    EXPECT_EQ(Base64::Decode(" Zm9v\r\nYmFy\n"), "foobar");
}

TEST(Base64, MalformedTextIsRefused) {
    const char* bad[] = {
        "Zm9v!",     // not in the alphabet
        "Zm9vY",     // a lone sextet
        "Zm9vYg",    // group not padded
        "Zm9vYg=",   // short padding
        "Zg==Zg==",  // data after padding
        "Zm9=",      // stray bits in the last group
        "Zh==",      // stray bits in the last group
        "====",      // padding only
        "Zm-v",      // URL-safe alphabet is not ours
    };
    for (const char* t : bad) EXPECT_FALSE(Base64::Decode(t)) << t;
}

}  // namespace
