/*
 * Finds the root of the layout a component belongs to, then resolves child paths below it and
 * turns a miss into a LayoutError.
 */
#include "platform/ui/LayoutBinder.h"

#include "platform/scene/Component.h"
#include "platform/ui/Layout.h"

namespace platform {

LayoutBinder::LayoutBinder(const Component& owner) {
    // Begins at the owner and stops at the nearest source, so a panel nested in another binds
    // within its own layout.
    for (Transform* t = &owner.gameObject()->transform(); t; t = t->parent())
        if (auto* src = t->gameObject()->GetComponent<LayoutSource>()) {
            root_ = t->gameObject();
            file_ = src->file;
            break;
        }
    if (!root_) {
        root_ = owner.gameObject();
        file_ = root_->name + " (not from a layout file)";
    }
}

GameObject* LayoutBinder::Object(const std::string& path) const {
    Transform* t = path.empty() ? nullptr : root_->transform().Find(path);
    if (!t) Fail(path, "no such child (a panel binds it)");
    return t->gameObject();
}

void LayoutBinder::Fail(const std::string& path, const std::string& problem) const {
    throw LayoutError(file_, path.empty() ? "(empty path)" : path, problem);
}

}  // namespace platform
