/*
 * Exercises AES-256 in ECB mode with PKCS#7 padding through two static calls, both returning a
 * value that tests false on refusal. Known bytes pin the cipher itself, the round trips pin the
 * padding sizes, and the last test covers refused input.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/io/Aes256Ecb.h"
#include "support/CipherVectors.h"

using platform::Aes256Ecb;

namespace {

using testsupport::FromHex;
using testsupport::Key32;

TEST(Aes256Ecb, KnownAnswerAndPkcs7FullPaddingBlock) {
    // FIPS-197 appendix C.3; a whole block of input gains a whole block of padding.
    auto c = Aes256Ecb::Encrypt(FromHex("00112233445566778899aabbccddeeff"), Key32());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 32u);
    EXPECT_EQ(c->substr(0, 16), FromHex("8ea2b7ca516745bfeafc49904b496089"));
    EXPECT_EQ(Aes256Ecb::Decrypt(*c, Key32()), FromHex("00112233445566778899aabbccddeeff"));
}

TEST(Aes256Ecb, RoundTripsEveryLengthAroundTheBlockSize) {
    for (size_t n = 0; n <= 33; ++n) {
        std::string plain(n, 'x');
        auto c = Aes256Ecb::Encrypt(plain, Key32());
        ASSERT_TRUE(c);
        // Padding is added even to whole blocks: 15 bytes give 16, 16 give 32 and 33 give 48.
        EXPECT_EQ(c->size(), (n / 16 + 1) * 16) << n;
        EXPECT_EQ(Aes256Ecb::Decrypt(*c, Key32()), plain) << n;
    }
}

TEST(Aes256Ecb, RefusesBadKeysLengthsAndPadding) {
    EXPECT_FALSE(Aes256Ecb::Encrypt("abc", "short"));
    EXPECT_FALSE(Aes256Ecb::Decrypt(std::string(16, 'a'), std::string(31, 'k')));
    // Five bytes pad to a single block, so changing its last byte garbles everything the
    // decryption yields.
    auto c = *Aes256Ecb::Encrypt("hello", Key32());
    EXPECT_FALSE(Aes256Ecb::Decrypt("", Key32()));
    EXPECT_FALSE(Aes256Ecb::Decrypt(c.substr(0, 15), Key32()));
    std::string tampered = c;
    tampered.back() ^= 0x5A;  // the last block no longer ends in valid padding
    EXPECT_FALSE(Aes256Ecb::Decrypt(tampered, Key32()));
}

}  // namespace
