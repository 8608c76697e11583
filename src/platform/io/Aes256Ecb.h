#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// AES-256 in ECB mode with PKCS#7 padding, no IV. The key is exactly 32 bytes.
class Aes256Ecb {
public:
    static constexpr size_t kKeySize = 32;
    // None only when the key has the wrong size (or the cipher library fails).
    static std::optional<std::string> Encrypt(std::string_view plain, std::string_view key);
    // None when the key has the wrong size, the length is not whole blocks or the padding is bad.
    static std::optional<std::string> Decrypt(std::string_view cipher, std::string_view key);
};

}  // namespace platform
