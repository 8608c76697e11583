/*
 * Turns a resource path into table text that is ready for parsing, or throws.
 */
#include "data/TableText.h"

#include "data/DataLoadError.h"
#include "platform/scene/Resources.h"

namespace game {

std::string TableText::Load(const std::string& path) {
    std::optional<std::string> text = platform::Resources::LoadText(path);
    if (!text) throw DataLoadError(path, 0, 0, "", "table not found");
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned.
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
    return std::move(*text);
}

}  // namespace game
