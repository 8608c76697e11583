#include "platform/scene/Scene.h"

#include "platform/scene/GameObject.h"

namespace platform {

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::FindRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name == name) return r.get();
    return nullptr;
}

void Scene::Clear() {
    // Callbacks first for the whole scene, then free it; objects created by the callbacks go too.
    while (!roots_.empty()) {
        for (size_t i = roots_.size(); i-- > 0;)
            if (i < roots_.size() && !roots_[i]->pendingDestroy_) roots_[i]->Teardown();
        std::vector<std::unique_ptr<GameObject>> dying;
        dying.swap(roots_);
        dying.clear();
    }
}

}  // namespace platform
