#pragma once

namespace platform {
class GameObject;
}

namespace content {

// The gallery's displays: one display slot per species under the page's "Displays" object, named
// after the species' model name, its model (from "Display/Animals/<name>") on the slot's stage.
void BuildGalleryDisplays(platform::GameObject& pageRoot);

}  // namespace content
