#include "platform/io/Aes256Ecb.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<std::string> Run(std::string_view in, std::string_view key, bool encrypt) {
    // The save worker may be encrypting while the program exits: the library must not tear
    // itself down under it at exit (the process's end frees what it holds).
    static std::once_flag init;
    std::call_once(init, [] { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); });
    if (key.size() != Aes256Ecb::kKeySize) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);  // PKCS#7
    std::string out(in.size() + 16, '\0');
    int n1 = 0;
    int n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // Feed in slices so lengths stay within int whatever the input size.
    size_t done = 0;
    while (done < in.size()) {
        size_t chunk = std::min<size_t>(in.size() - done, 1 << 20);
        int n = 0;
        if (EVP_CipherUpdate(ctx.get(), o + n1, &n, reinterpret_cast<const unsigned char*>(in.data()) + done,
                             static_cast<int>(chunk)) != 1)
            return std::nullopt;
        n1 += n;
        done += chunk;
    }
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

}  // namespace

std::optional<std::string> Aes256Ecb::Encrypt(std::string_view plain, std::string_view key) {
    return Run(plain, key, true);
}

std::optional<std::string> Aes256Ecb::Decrypt(std::string_view cipher, std::string_view key) {
    // Even empty plain text encrypts to one 16-byte block, so empty input cannot be valid cipher
    // text.
    if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
    return Run(cipher, key, false);
}

}  // namespace platform
