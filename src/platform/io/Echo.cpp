/*
 * Makes outside text fit for a message: control bytes turn into visible escapes, and long text is
 * cut by characters instead of bytes. Echo and Quoted take their start from EscapedStart and add
 * the full byte length when it reports a cut, while OneLine escapes the whole text without
 * cutting. Bytes from 0x80 up pass through unchanged.
 */
#include "platform/io/Echo.h"

namespace platform {

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
    static const char* hex = "0123456789abcdef";
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            // Two hex digits, high half first: byte 0x1b becomes \x1b and DEL becomes \x7f.
            if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
    }
}

// The escaped start of `text` holding at most `maxChars` characters (a UTF-8 sequence counts as
// one and is never split); *cut says whether anything was left out.
std::string EscapedStart(std::string_view text, size_t maxChars, bool* cut) {
    std::string out;
    size_t chars = 0, i = 0;
    while (i < text.size() && chars < maxChars) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        if (c >= 0xC0) {
            // A lead byte: keep its continuation bytes with it.
            while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80 &&
                   len < 4)
                ++len;
        }
        // A sequence of two or more bytes holds no control character, so it is copied whole; a
        // stray continuation byte takes the single-byte path and counts as a character of its own.
        if (len == 1)
            AppendEscaped(out, c);
        else
            out.append(text.substr(i, len));
        i += len;
        ++chars;
    }
    *cut = i < text.size();
    return out;
}

}  // namespace

std::string Echo(std::string_view text, size_t maxChars) {
    bool cut = false;
    std::string out = EscapedStart(text, maxChars, &cut);
    // The size is the input's, before escaping and cutting.
    if (cut) out += "\xE2\x80\xA6 (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string Quoted(std::string_view text, char quote, size_t maxChars) {
    bool cut = false;
    std::string out(1, quote);
    out += EscapedStart(text, maxChars, &cut);
    if (cut) out += "\xE2\x80\xA6";
    out += quote;
    if (cut) out += " (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendEscaped(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace platform
