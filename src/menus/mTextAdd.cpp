/*
 * Keeps labels in the current language by storing key, fallback and arguments in a component
 * beside each label. Show fills that record and SetValue turns it into text, trying the table
 * first; RefreshAll runs SetValue again over a whole tree. Plain detaches a label by emptying its
 * key, which makes SetValue return early.
 */
#include "menus/mTextAdd.h"

#include "data/DataManager.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;

void mTextAdd::SetValue() {
    Text* t = GetComponent<Text>();
    if (!t || m_key.empty()) return;
    if (DataManager::HasInstance())
        if (auto s = DataManager::Instance().GetLocalText(m_key)) {
            t->text = Format(*s, m_args);
            return;
        }
    if (!m_fallback.empty()) t->text = Format(m_fallback, m_args);
}

void mTextAdd::RefreshAll(GameObject& root) {
    for (Text* t : root.GetComponentsInChildren<Text>(true)) {
        // A marker already there stays as it is: Show may have set its own key, or Plain an empty
        // one that must not be refilled.
        if (t->textId == 0 || t->gameObject()->GetComponent<mTextAdd>()) continue;
        t->gameObject()->AddComponent<mTextAdd>()->m_key = std::to_string(t->textId);
    }
    for (mTextAdd* m : root.GetComponentsInChildren<mTextAdd>(true)) m->SetValue();
}

void mTextAdd::Show(Text& label, std::string key, std::string fallback, std::vector<std::string> args) {
    mTextAdd* m = label.GetComponent<mTextAdd>();
    if (!m) m = label.gameObject()->AddComponent<mTextAdd>();
    m->m_key = std::move(key);
    m->m_fallback = std::move(fallback);
    m->m_args = std::move(args);
    m->SetValue();
}

void mTextAdd::Plain(Text& label, std::string text) {
    if (mTextAdd* m = label.GetComponent<mTextAdd>()) m->m_key.clear();
    label.text = std::move(text);
}

std::string mTextAdd::Local(std::string_view key, std::string_view fallback,
                            const std::vector<std::string>& args) {
    if (DataManager::HasInstance())
        if (auto s = DataManager::Instance().GetLocalText(key)) return Format(*s, args);
    return Format(fallback, args);
}

std::string mTextAdd::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            size_t j = i + 1;
            size_t n = 0;
            // Reads at most three digits, so n cannot pass 999; "{1234}" stops before the 4, finds
            // no closing brace and is copied as written.
            while (j < pattern.size() && j - i <= 3 && pattern[j] >= '0' && pattern[j] <= '9')
                n = n * 10 + static_cast<size_t>(pattern[j++] - '0');
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && n < args.size()) {
                // The argument is not scanned again, so braces inside it stay.
                out += args[n];
                i = j + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

}  // namespace game
