/*
 * Runs the mbed AES-256-ECB and SHA-256 functions beside their desktop counterparts on the same
 * input and requires equal results. Published answers tie both to the standards, random input
 * covers the lengths around block edges, and damaged input checks that both refuse the same
 * things.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/io/Aes256Ecb.h"
#include "platform/io/Sha256.h"
#include "platform/web/MbedCrypto.h"
#include "support/CipherVectors.h"

namespace {

using testsupport::FromHex;
using testsupport::Key32;

// Takes the low byte of each draw. The callers seed the generator with fixed numbers, so every run
// tests the same bytes, while successive calls give different ones.
std::string RandomBytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// The browser's cipher must write the very bytes the desktop's does: a save file moves between
// them. Checked against the desktop's OpenSSL cipher (and the FIPS-197 vector) here.
TEST(MbedCrypto, AesMatchesTheDesktopCipherByteForByte) {
    auto c = platform::mbed::Aes256EcbEncrypt(FromHex("00112233445566778899aabbccddeeff"), Key32());
    ASSERT_TRUE(c);
    // Input that already fills a 16-byte block still gets a whole block of padding, hence 32
    // bytes. The published vector covers only the first block.
    ASSERT_EQ(c->size(), 32u);
    EXPECT_EQ(c->substr(0, 16), FromHex("8ea2b7ca516745bfeafc49904b496089"));

    std::mt19937 rng(7);
    // The lengths sit on both sides of a block edge: 15 bytes pad to 16, but 16 pad to 32.
    for (size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 1000, 4096}) {
        const std::string key = RandomBytes(rng, 32), plain = RandomBytes(rng, n);
        auto ours = platform::mbed::Aes256EcbEncrypt(plain, key);
        auto desktop = platform::Aes256Ecb::Encrypt(plain, key);
        ASSERT_TRUE(ours && desktop) << n;
        EXPECT_EQ(*ours, *desktop) << n;
        // Each side also decrypts what the other wrote, as happens when a save file moves.
        EXPECT_EQ(platform::mbed::Aes256EcbDecrypt(*desktop, key), plain) << n;
        EXPECT_EQ(platform::Aes256Ecb::Decrypt(*ours, key), plain) << n;
    }
}

TEST(MbedCrypto, AesRefusesWhatTheDesktopRefuses) {
    using platform::mbed::Aes256EcbDecrypt;
    using platform::mbed::Aes256EcbEncrypt;
    const std::string c = *Aes256EcbEncrypt("hello", Key32());
    std::string badPad = c;
    // The cipher text is a single block, so changing one byte scrambles all of it on decryption,
    // padding included. A wrong key shows up the same way, through padding that does not fit.
    badPad.back() ^= 0x5A;
    std::string otherKey = Key32();
    otherKey[0] ^= 1;
    struct Case {
        const char* what;
        std::string cipher, key;
    } cases[] = {
        {"empty", "", Key32()},
        {"not whole blocks", c.substr(0, 15), Key32()},
        {"short key", c, std::string(31, 'k')},
        {"bad padding", badPad, Key32()},
        {"wrong key", c, otherKey},
    };
    for (const auto& k : cases) {
        EXPECT_FALSE(Aes256EcbDecrypt(k.cipher, k.key)) << k.what;
        EXPECT_EQ(Aes256EcbDecrypt(k.cipher, k.key).has_value(),
                  platform::Aes256Ecb::Decrypt(k.cipher, k.key).has_value())
            << k.what;
    }
    EXPECT_FALSE(Aes256EcbEncrypt("abc", "short"));
}

TEST(MbedCrypto, Sha256MatchesKnownAnswersAndTheDesktop) {
    EXPECT_EQ(platform::mbed::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(platform::mbed::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::mt19937 rng(11);
    // SHA-256 appends at least nine bytes: 55 + 9 just fills a 64-byte block, while 56 spills into
    // a second.
    for (size_t n : {1, 55, 56, 64, 65, 100000}) {
        const std::string bytes = RandomBytes(rng, n);
        EXPECT_EQ(platform::mbed::Sha256Hex(bytes), platform::Sha256Hex(bytes)) << n;
    }
}

}  // namespace
