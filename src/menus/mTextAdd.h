#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {
class Text;
}

namespace game {

// A label that shows a translated text: SetValue() fetches text `m_key` again in the player's
// language (filling its "{0}", "{1}" ... from `m_args`), so a language change reaches every label
// at once, the ones the code fills included.
class mTextAdd : public platform::Component {
public:
    std::string m_key;
    std::vector<std::string> m_args;
    // Shown when the table has no text `m_key` (a build without the table, a missing row).
    std::string m_fallback;

    void SetValue();
    // Gives every label built from a translated text below `root` (inactive ones included) a
    // marker, then refreshes every marker there.
    static void RefreshAll(platform::GameObject& root);

    // `label` shows text `key` with `args` now and after every language change. `fallback` is the
    // English pattern, used only when the table cannot answer.
    static void Show(platform::Text& label, std::string key, std::string fallback,
                     std::vector<std::string> args = {});
    // `label` shows `text` as it is (a number, a name), no longer following a language change.
    static void Plain(platform::Text& label, std::string text);
    // Text `key` in the player's language with `args` put in; `fallback` when there is none.
    static std::string Local(std::string_view key, std::string_view fallback,
                             const std::vector<std::string>& args = {});
    // `pattern` with every "{n}" replaced by args[n]; a "{n}" without an argument stays as written.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
};

}  // namespace game
