/*
 * Decides whether a light counts, treating zero or negative intensity as off.
 */
#include "platform/render/Light.h"

#include "platform/scene/GameObject.h"

namespace platform {

bool Light::isLit() const {
    return enabled() && gameObject() && gameObject()->activeInHierarchy() && intensity > 0.0f;
}

}  // namespace platform
