#include "data/PlayerLanguage.h"

namespace game {

// Until the save record is in, every player reads English.
int PlayerLanguage() {
    return 10;
}

}  // namespace game
