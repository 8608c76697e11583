#include "FuzzTargets.h"
#include "Guard.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Layout.h"

namespace fuzz {

// A layout file built under a fresh object, as a panel is built from its template, then taken
// down again: a refusal names the file and the object; nothing else may happen.
int Layout(const uint8_t* data, size_t size) {
    platform::GameObject* root = platform::GameObject::Create("fuzz");
    Guard([&] { platform::Layout::Build(Text(data, size), "ui/fuzz.json", *root); });
    platform::DestroyImmediate(root);
    return 0;
}

}  // namespace fuzz
