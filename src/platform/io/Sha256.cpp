/*
 * Hashes the bytes with OpenSSL's SHA-256 and returns the 32-byte digest as 64 lowercase hex
 * digits, high half of each byte first.
 */
#include "platform/io/Sha256.h"

#include <openssl/sha.h>

namespace platform {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

}  // namespace platform
