/*
 * Edits one line of UTF-8 text while focused. Changes from code and from typing both end in Set,
 * which cleans the text, applies the limit, updates the visible parts and then notifies. Typed
 * text is first worked through by ProcessText, which handles backspace and line breaks. A click
 * gives focus, while a line break, deselection or disabling ends the edit.
 */
#include "platform/ui/InputField.h"

#include "platform/scene/GameObject.h"

namespace platform {

namespace {
// Continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter counts as
// one.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// Removes bytes from the end up to and including a lead byte, so no half character is left. Empty
// text stays empty.
void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
// Drops bytes that cannot be text: control characters and broken UTF-8 sequences.
std::string CleanText(std::string_view in) {
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte gives the length, and 0 marks a byte that cannot start a character. After
        // a bad sequence only one byte is skipped, so valid text right behind it is kept.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= in.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            ++i;
            continue;
        }
        if (len > 1 || c >= 0x20) out.append(in.substr(i, len));
        i += len;
    }
    return out;
}
}  // namespace

void InputField::Set(std::string s, bool notify) {
    s = CleanText(s);
    if (characterLimit > 0)
        while (CodePoints(s) > static_cast<size_t>(characterLimit)) PopCodePoint(s);
    bool changed = s != text_;
    text_ = std::move(s);
    Refresh();
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& s) { Set(s, true); }
void InputField::SetTextWithoutNotify(const std::string& s) { Set(s, false); }

void InputField::Refresh() {
    if (auto* t = textComponent.get()) t->text = text_;
    if (auto* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (IsActiveAndInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so onEndEdit comes once per edit even if deselection and disabling
    // both follow.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::ProcessText(std::string_view typed) {
    if (!focused_) return;
    std::string s = text_;
    size_t start = 0;
    // Runs one step past the end so the last stretch of text is added by the same code. Typing
    // "ab\bc" into an empty field gives "ab", "a", then "ac".
    for (size_t i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && typed[i] != '\b' && typed[i] != '\n' && typed[i] != '\r') continue;
        // The limit is applied before each backspace: with a limit of 3, "abcd\b" becomes "abc"
        // and then "ab".
        s += CleanText(typed.substr(start, i - start));
        // Typing past the limit is dropped as it arrives, as on a keyboard.
        if (characterLimit > 0)
            while (CodePoints(s) > static_cast<size_t>(characterLimit)) PopCodePoint(s);
        start = i + 1;
        if (i == typed.size()) break;
        if (typed[i] == '\b') {
            PopCodePoint(s);
        } else {
            // The value is stored first, so onValueChanged comes before onEndEdit and both see the
            // final text. Anything typed after the line break is dropped.
            Set(s, true);
            DeactivateInputField();
            return;
        }
    }
    Set(s, true);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button == 0) ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

}  // namespace platform
