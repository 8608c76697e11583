#include "platform/io/Sha256.h"

#include "platform/web/MbedCrypto.h"

namespace platform {

// Hands the bytes unchanged to the mbed version and returns its text.
std::string Sha256Hex(std::string_view bytes) { return mbed::Sha256Hex(bytes); }

}  // namespace platform
