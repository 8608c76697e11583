// The browser build's save cipher: mbedTLS's AES block function instead of OpenSSL's EVP layer,
// which would add more than a megabyte to the download for one cipher mode.
#include "platform/io/Aes256Ecb.h"

#include "platform/web/MbedCrypto.h"

namespace platform {

std::optional<std::string> Aes256Ecb::Encrypt(std::string_view plain, std::string_view key) {
    return mbed::Aes256EcbEncrypt(plain, key);
}

std::optional<std::string> Aes256Ecb::Decrypt(std::string_view cipher, std::string_view key) {
    return mbed::Aes256EcbDecrypt(cipher, key);
}

}  // namespace platform
