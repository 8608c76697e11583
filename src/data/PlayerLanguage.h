#pragma once

namespace game {

// The display language the player chose, as a system-language code (English 10). The one place
// the text lookup asks for it.
int PlayerLanguage();

}  // namespace game
