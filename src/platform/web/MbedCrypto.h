#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform::mbed {

// AES-256-ECB with PKCS#7 padding and SHA-256 on mbedTLS's block functions. The browser build
// uses these for the save file; their bytes must match the desktop's OpenSSL ones exactly, so
// the same save opens on either.
std::optional<std::string> Aes256EcbEncrypt(std::string_view plain, std::string_view key);
std::optional<std::string> Aes256EcbDecrypt(std::string_view cipher, std::string_view key);
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform::mbed
