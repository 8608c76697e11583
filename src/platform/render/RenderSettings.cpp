/*
 * Searches the registered settings from newest to oldest, so a later level's look wins while its
 * object is active.
 */
#include "platform/render/RenderSettings.h"

#include "platform/scene/GameObject.h"

namespace platform {

Environment RenderSettings::Current() {
    const auto& all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const RenderSettings* s = *it;
        if (s->enabled() && s->gameObject() && s->gameObject()->activeInHierarchy()) return s->environment;
    }
    return Environment{};
}

}  // namespace platform
