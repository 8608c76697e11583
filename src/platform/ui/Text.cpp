/*
 * Breaks a label's UTF-8 text into display lines and derives its preferred size from them. Lines
 * splits at line breaks, gathers tokens while their measured width fits the rectangle, and shapes
 * the finished lines at the end. Widths come from one process-wide measuring function, or from a
 * rough estimate until one is installed.
 */
#include "platform/ui/Text.h"

#include "platform/ui/ArabicShaping.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
// Built on first use, so SetMeasure also works during static initialisation; it starts empty,
// which MeasureWidth tests for.
Text::Measure& M() {
    static Text::Measure m;
    return m;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a three-byte character
// counts once.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the UTF-8 sequence starting at s[i].
size_t SeqLen(std::string_view s, size_t i) {
    // Starts one past i, so the length is at least 1 even on a stray continuation byte and
    // scanning loops move on.
    size_t j = i + 1;
    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    return j - i;
}

// Chinese and Japanese wrap between any two characters; every other script (accented Latin,
// Cyrillic, Arabic, Korean) keeps its words whole and wraps at spaces.
bool WrapsAnywhere(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(s[i + k])); };
    if (b(0) < 0xE0 || b(0) >= 0xF0) return b(0) >= 0xF0;  // 1-2 byte letters: no; astral (CJK ext): yes
    // A sequence cut off at the end of the text is not decoded, which keeps b(1) and b(2) within
    // the string.
    if (i + 2 >= s.size()) return false;
    // The bytes E4 B8 AD, for example, give 0x4E2D, which falls in the second range below.
    const unsigned cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return (cp >= 0x2E80 && cp <= 0x30FF) || (cp >= 0x31C0 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

std::vector<std::string_view> SplitLines(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // Runs one step past the end to emit the last line: "a\n" gives "a" and "", and an empty text
    // gives one empty line.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '\n') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}
}  // namespace

void Text::SetMeasure(Measure m) { M() = std::move(m); }

float Text::MeasureWidth(std::string_view s, const std::string& font, int fontSize) {
    if (M()) return M()(s, font, fontSize);
    return static_cast<float>(CodePoints(s)) * static_cast<float>(fontSize) * 0.5f;
}

std::vector<std::string> Text::Lines() const {
    std::vector<std::string> out;
    auto* rt = rectTransform();
    // Without a rectangle the width is 0, which turns wrapping off rather than breaking at each
    // character.
    float width = rt ? rt->rect().width : 0;
    bool wrap = horizontalOverflow == Overflow::Wrap && width > 0;
    for (std::string_view para : SplitLines(text)) {
        if (!wrap) {
            out.emplace_back(para);
            continue;
        }
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            // Next token: a word with its trailing spaces, or one Chinese or Japanese character.
            size_t j = i;
            if (WrapsAnywhere(para, i)) {
                j += SeqLen(para, i);
            } else {
                while (j < para.size() && para[j] != ' ' && !WrapsAnywhere(para, j)) j += SeqLen(para, j);
            }
            while (j < para.size() && para[j] == ' ') ++j;
            if (j == i) j = i + 1;
            std::string_view tok = para.substr(i, j - i);
            std::string candidate = line + std::string(tok);
            // Trailing spaces don't count towards the fit. For a line of spaces alone, npos + 1
            // wraps to 0 and the result is empty.
            std::string trimmed = candidate.substr(0, candidate.find_last_not_of(' ') + 1);
            // An empty line takes the token whatever its width, leaving the loop below to break it
            // up.
            if (line.empty() || MeasureWidth(trimmed, font, fontSize) <= width) {
                line = candidate;
                // A single word wider than the line is broken at characters.
                while (MeasureWidth(line.substr(0, line.find_last_not_of(' ') + 1), font, fontSize) > width &&
                       CodePoints(line) > 1) {
                    size_t cut = 0, k = 0;
                    while (k < line.size()) {
                        size_t n = SeqLen(line, k);
                        // The first character is accepted even if too wide, so a cut makes
                        // progress. With 15 per character and a width of 50, "abcdefgh" becomes
                        // "abc", "def" and a remaining "gh".
                        if (cut > 0 && MeasureWidth(line.substr(0, k + n), font, fontSize) > width) break;
                        k += n;
                        cut = k;
                    }
                    if (cut == 0 || cut >= line.size()) break;
                    out.push_back(line.substr(0, cut));
                    line = line.substr(cut);
                }
            } else {
                out.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
                line = std::string(tok);
            }
            i = j;
        }
        // Also reached for an empty paragraph, so blank lines survive and count towards the
        // height.
        out.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    // Shaping comes after wrapping, so the widths above were measured on unshaped text.
    for (std::string& l : out) l = ShapeForDisplay(l);
    return out;
}

TextAnchor Text::displayAlignment() const {
    const int a = static_cast<int>(alignment);
    // Relies on the enum running in rows of three with left first: 3 becomes 5, while centre and
    // right values pass unchanged.
    if (a % 3 != 0 || !ReadsRightToLeft(text)) return alignment;
    return static_cast<TextAnchor>(a + 2);  // the same row, on the right
}

float Text::preferredWidth() const {
    float w = 0;
    for (std::string_view l : SplitLines(text)) w = std::max(w, MeasureWidth(l, font, fontSize));
    return w;
}

float Text::preferredHeight() const {
    // Depends on the current rectangle width, so set the width before reading this; an empty text
    // still has the height of one line.
    return static_cast<float>(Lines().size()) * static_cast<float>(fontSize) * lineSpacing;
}

}  // namespace platform
