/*
 * Encrypts and decrypts whole strings with AES-256 and turns a SHA-256 digest into hex text. Each
 * cipher call sets up its own key schedule, copies the input and transforms the copy in place, one
 * block at a time; ECB has no chaining, so no state passes between blocks. A failed cipher call
 * returns nullopt, never partial output.
 */
#include "platform/web/MbedCrypto.h"

#include <mbedtls/aes.h>
#include <mbedtls/sha256.h>

namespace platform::mbed {

namespace {

constexpr size_t kBlock = 16;
constexpr size_t kKey = 32;

// Ties the context to a scope, so each early return below still frees it.
struct AesContext {
    mbedtls_aes_context ctx;
    AesContext() { mbedtls_aes_init(&ctx); }
    ~AesContext() { mbedtls_aes_free(&ctx); }  // also wipes the key schedule
};

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::optional<std::string> Aes256EcbEncrypt(std::string_view plain, std::string_view key) {
    if (key.size() != kKey) return std::nullopt;
    AesContext aes;
    if (mbedtls_aes_setkey_enc(&aes.ctx, Bytes(key), 256) != 0) return std::nullopt;
    // PKCS#7: always 1..16 bytes of padding, so a whole block of 16s when the text fills blocks.
    const size_t pad = kBlock - plain.size() % kBlock;
    std::string out(plain);
    // The byte's value is the number of bytes added: 20 bytes of text get 12 bytes of value 12,
    // making 32.
    out.append(pad, static_cast<char>(pad));
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    for (size_t i = 0; i < out.size(); i += kBlock)
        if (mbedtls_aes_crypt_ecb(&aes.ctx, MBEDTLS_AES_ENCRYPT, p + i, p + i) != 0) return std::nullopt;
    return out;
}

std::optional<std::string> Aes256EcbDecrypt(std::string_view cipher, std::string_view key) {
    // Encryption adds at least one byte of padding, so its output is never empty and is a multiple
    // of 16.
    if (key.size() != kKey || cipher.empty() || cipher.size() % kBlock != 0) return std::nullopt;
    AesContext aes;
    if (mbedtls_aes_setkey_dec(&aes.ctx, Bytes(key), 256) != 0) return std::nullopt;
    std::string out(cipher);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    for (size_t i = 0; i < out.size(); i += kBlock)
        if (mbedtls_aes_crypt_ecb(&aes.ctx, MBEDTLS_AES_DECRYPT, p + i, p + i) != 0) return std::nullopt;
    // The padding is checked whole, as OpenSSL checks it: a wrong key or a damaged file fails here.
    const unsigned char pad = p[out.size() - 1];
    // This also keeps the subtraction below from wrapping: pad is at most 16 and out holds at
    // least one block.
    if (pad == 0 || pad > kBlock) return std::nullopt;
    for (size_t i = out.size() - pad; i < out.size(); ++i)
        if (p[i] != pad) return std::nullopt;
    // A block made up of padding alone leaves an empty string, which is a success and differs from
    // nullopt.
    out.resize(out.size() - pad);
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[32];
    mbedtls_sha256_ret(Bytes(bytes), bytes.size(), digest, 0);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (unsigned char c : digest) {
        // High four bits first: 0xAF becomes "af".
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

}  // namespace platform::mbed
