#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"

namespace platform {

// Only declared here: code that instantiates the component templates below needs the full
// definition for dynamic_cast.
class Component;
class Transform;
class Scene;

// A named object in a scene: a transform, components, a tag, a layer and an own active flag.
// Objects are owned by their scene (roots) or their parent's transform (children).
class GameObject : public Object {
public:
    ~GameObject() override;

    // Creates an object under `parent`, or as a root of the scene new objects go to
    // (SceneManager::CreationScene()).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* CreateIn(Scene& scene, std::string name);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    // Counts changes to what is in the scenes (objects made active or not, parented, components
    // added, removed, enabled): a reader that only cares about such changes compares it.
    static std::uint64_t structureVersion() { return structureVersion_; }
    // Records such a change on this object (and its layout as dirty).
    void Changed();
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->passes_ = T::template PassesOf<T>();  // (Component is complete where this is used)
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& g) {
            for (auto* t : g.GetComponents<T>()) out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene-wide lookups over active objects of every loaded scene.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachRoot([&](GameObject& root) {
            for (auto* t : root.GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        // The callback cannot stop ForEachRoot, so the check on found keeps the first hit and
        // skips the search in later roots.
        ForEachRoot([&](GameObject& root) {
            if (!found) found = root.GetComponentInChildren<T>(includeInactive);
        });
        return found;
    }

    bool pendingDestroy() const { return pendingDestroy_; }
    GameObject* ParentObject() const;
    const std::vector<std::unique_ptr<GameObject>>& children() const;

private:
    static inline std::uint64_t structureVersion_ = 0;
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Resources;
    friend class SceneManager;

    // Does not link the object into the tree; the caller must store it in an owner list, as
    // Resources::Instantiate does.
    GameObject(std::string n, Scene* scene);
    void Attach(std::unique_ptr<Component> c);
    void RemoveComponent(Component* c);  // immediate, with callbacks
    void RefreshActive();                // recomputes activeInHierarchy for the subtree
    bool ParentActive() const;
    void SetSceneRecursive(Scene* s);
    void Teardown();
    // Hands ownership to the caller, who must store it again or the object dies.
    // Transform::SetParent gives up when the result is null.
    std::unique_ptr<GameObject> DetachFromOwner();
    friend void DestroyImmediate(GameObject* go);

    template <class F>
    bool VisitSubtree(bool includeInactive, F&& f) const;
    static void ForEachRoot(const std::function<void(GameObject&)>& f);

    Transform* transform_ = nullptr;  // components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    // Starts false although activeSelf_ starts true, so default searches miss a new object until
    // it has been activated.
    bool activeInHierarchy_ = false;
    bool limbo_ = false;  // being built from a template: no callbacks yet
    // Scene::Clear skips Teardown for a root that has this set.
    bool pendingDestroy_ = false;
};

// Destroys at the end of the frame (OnDisable, OnDestroy, children first).
void Destroy(GameObject* go);
void Destroy(Component* c);
void DestroyImmediate(GameObject* go);

}  // namespace platform

namespace platform {
template <class F>
bool GameObject::VisitSubtree(bool includeInactive, F&& f) const {
    // Cuts off the whole branch: children of an inactive object are not visited, whatever their
    // own flag says.
    if (!includeInactive && !activeInHierarchy_) return false;
    if (f(*this)) return true;
    // Iterates the live child list, so f must not add, remove or reorder children. f is passed on
    // as an lvalue, so one callable keeps its state throughout.
    for (auto& child : children())
        if (child->VisitSubtree(includeInactive, f)) return true;
    return false;
}
}  // namespace platform

#include "platform/scene/Transform.h"
