/*
 * Converts bytes to Base64 and back by packing three bytes into 24 bits and cutting them into four
 * sextets. Encode looks sextets up in the alphabet; Decode uses the reverse table built from it at
 * compile time and is strict about padding and leftover bits.
 */
#include "platform/io/Base64.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte value to its sextet, or to -1 outside the alphabet. Stopping at 64 leaves out the
// string's terminating zero.
constexpr std::array<int8_t, 256> MakeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kTable = MakeTable();

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; i + 3 <= bytes.size(); i += 3) {
        // For "Man", v is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8) | p[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero: "M" alone gives sextets 19 and 16, then two pads:
        // "TQ==".
        uint32_t v = uint32_t{p[i]} << 16;
        if (rest == 2) v |= uint32_t{p[i + 1]} << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int have = 0;     // sextets in acc
    int padding = 0;  // "=" seen
    for (char c : text) {
        if (IsSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after padding
        int8_t v = kTable[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        if (++have == 4) {
            out += static_cast<char>((acc >> 16) & 0xFF);
            out += static_cast<char>((acc >> 8) & 0xFF);
            out += static_cast<char>(acc & 0xFF);
            acc = 0;
            have = 0;
        }
    }
    // The last group must be complete once its padding is counted, and padding only fills a group.
    if (have == 0) return padding == 0 ? std::optional<std::string>(out) : std::nullopt;
    // One sextet holds too few bits for a byte. "TQ" and "TQ=" fail too, as their groups do not
    // add up to four.
    if (have == 1 || have + padding != 4) return std::nullopt;
    if (have == 2) {
        // Two sextets carry 12 bits, 8 of data and 4 that must be zero. "TQ==" passes, while
        // "TR==" leaves a 1 there and is refused.
        if (acc & 0xF) return std::nullopt;  // stray bits: not a canonical encoding
        out += static_cast<char>((acc >> 4) & 0xFF);
    } else {
        // Three sextets carry 18 bits: two bytes and 2 bits that must be zero.
        if (acc & 0x3) return std::nullopt;
        out += static_cast<char>((acc >> 10) & 0xFF);
        out += static_cast<char>((acc >> 2) & 0xFF);
    }
    return out;
}

}  // namespace platform
