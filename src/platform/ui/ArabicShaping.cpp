#include "platform/ui/ArabicShaping.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

// Presentation form base (isolated form) and form count of U+0621 ... U+064A; 0: no forms.
struct Forms {
    uint16_t base;
    uint8_t count;  // 1 non-joining, 2 joins the letter before only, 4 joins both sides
};
constexpr Forms kForms[] = {
    {0xFE80, 1}, {0xFE81, 2}, {0xFE83, 2}, {0xFE85, 2}, {0xFE87, 2}, {0xFE89, 4}, {0xFE8D, 2},  // 0621-0627
    {0xFE8F, 4}, {0xFE93, 2}, {0xFE95, 4}, {0xFE99, 4}, {0xFE9D, 4}, {0xFEA1, 4}, {0xFEA5, 4},  // 0628-062E
    {0xFEA9, 2}, {0xFEAB, 2}, {0xFEAD, 2}, {0xFEAF, 2}, {0xFEB1, 4}, {0xFEB5, 4}, {0xFEB9, 4},  // 062F-0635
    {0xFEBD, 4}, {0xFEC1, 4}, {0xFEC5, 4}, {0xFEC9, 4}, {0xFECD, 4},                            // 0636-063A
    {0, 0},      {0, 0},      {0, 0},      {0, 0},      {0, 0},                                 // 063B-063F
    {0, 0},  // 0640 tatweel
    {0xFED1, 4}, {0xFED5, 4}, {0xFED9, 4}, {0xFEDD, 4}, {0xFEE1, 4}, {0xFEE5, 4}, {0xFEE9, 4},  // 0641-0647
    {0xFEED, 2}, {0xFEEF, 2}, {0xFEF1, 4},                                                      // 0648-064A
};

const Forms* FormsOf(char32_t c) {
    if (c < 0x0621 || c > 0x064A) return nullptr;
    const Forms& f = kForms[c - 0x0621];
    return f.count ? &f : nullptr;
}
bool Transparent(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }
bool JoinsForward(char32_t c) {  // can connect to the letter after it
    const Forms* f = FormsOf(c);
    return c == 0x0640 || (f && f->count == 4);
}
bool JoinsBackward(char32_t c) { return c == 0x0640 || FormsOf(c) != nullptr; }
bool Arabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + n > s.size()) n = 1;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The nearest letter before or after `i` that is not a transparent mark; 0 at the line's end.
char32_t Neighbour(const std::vector<char32_t>& s, size_t i, int step) {
    for (long k = static_cast<long>(i) + step; k >= 0 && k < static_cast<long>(s.size()); k += step)
        if (!Transparent(s[k])) return s[k];
    return 0;
}

}  // namespace

std::string ShapeForDisplay(std::string_view line) {
    // Arabic code points start with the bytes D8-DB (U+0600-06FF) or EF (the presentation forms).
    if (std::none_of(line.begin(), line.end(), [](char ch) {
            const auto b = static_cast<unsigned char>(ch);
            return (b >= 0xD8 && b <= 0xDB) || b == 0xEF;
        }))
        return std::string(line);
    std::vector<char32_t> s = Decode(line);
    if (std::none_of(s.begin(), s.end(), Arabic)) return std::string(line);
    std::vector<char32_t> shaped;
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        const Forms* f = FormsOf(c);
        if (!f) {
            shaped.push_back(c);
            continue;
        }
        const bool fromBefore = JoinsForward(Neighbour(s, i, -1));
        // Lam followed by an alef is one ligature.
        const char32_t next = Neighbour(s, i, +1);
        if (c == 0x0644 && (next == 0x0622 || next == 0x0623 || next == 0x0625 || next == 0x0627)) {
            const char32_t lig = next == 0x0622   ? 0xFEF5
                                 : next == 0x0623 ? 0xFEF7
                                 : next == 0x0625 ? 0xFEF9
                                                  : 0xFEFB;
            shaped.push_back(lig + (fromBefore ? 1 : 0));
            while (++i < s.size() && s[i] != next) shaped.push_back(s[i]);  // marks between them stay
            continue;
        }
        const bool toAfter = f->count == 4 && JoinsBackward(next);
        int form = 0;
        if (f->count >= 2 && fromBefore)
            form = toAfter ? 3 : 1;
        else if (toAfter)
            form = 2;
        shaped.push_back(static_cast<char32_t>(f->base + std::min<int>(form, f->count - 1)));
    }
    // Right to left: the whole line turned round, then each left-to-right run turned back.
    std::reverse(shaped.begin(), shaped.end());
    auto ltr = [](char32_t c) { return c != ' ' && !Arabic(c); };
    for (size_t i = 0; i < shaped.size();) {
        if (!ltr(shaped[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < shaped.size() && ltr(shaped[j])) ++j;
        std::reverse(shaped.begin() + i, shaped.begin() + j);
        i = j;
    }
    std::string out;
    for (char32_t c : shaped) Encode(c, out);
    return out;
}

bool ReadsRightToLeft(std::string_view text) {
    for (char32_t c : Decode(text)) {
        if (Arabic(c) || (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) return true;
        const bool asciiLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Past ASCII, anything but punctuation and symbols is a letter of a left-to-right script
        // (Latin, Cyrillic, the CJK scripts); general punctuation, arrows and the like are neutral.
        const bool otherLetter = c >= 0x00C0 && c != 0x00D7 && c != 0x00F7 && !(c >= 0x2000 && c <= 0x2BFF) &&
                                 !(c >= 0x3000 && c <= 0x303F) && !(c >= 0xFF00 && c <= 0xFF20);
        if (asciiLetter || otherLetter) return false;
    }
    return false;
}

}  // namespace platform
