#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace game {

// A label that shows a translated text: SetValue() fetches text `m_key` again in the player's
// language, so a language change reaches every label at once.
class mTextAdd : public platform::Component {
public:
    std::string m_key;

    void SetValue();
    // Gives every label built from a translated text below `root` (inactive ones included) a
    // marker, then refreshes every marker there.
    static void RefreshAll(platform::GameObject& root);
};

}  // namespace game
