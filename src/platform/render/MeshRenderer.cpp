/*
 * Counts a renderer that has no object as invisible instead of dereferencing null.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/GameObject.h"

namespace platform {

bool MeshRenderer::isVisible() const {
    return enabled() && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace platform
