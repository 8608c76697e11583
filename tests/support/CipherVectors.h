#pragma once
// Inputs of the cipher tests: hex text to bytes and the key 00 01 … 1f (FIPS-197's AES-256 key).
#include <string>

namespace testsupport {

inline std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline std::string Key32() {
    std::string k;
    for (int i = 0; i < 32; ++i) k += static_cast<char>(i);
    return k;
}

}  // namespace testsupport
