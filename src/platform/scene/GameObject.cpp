/*
 * Implements the object tree: who owns whom, when component callbacks run, and how objects are
 * found and destroyed. A parent's transform owns its children and a scene owns its roots.
 * RefreshActive works out the effective active state from the object's own flags and its parent,
 * runs Awake, OnEnable or OnDisable where that state changed, and goes on to the children. Destroy
 * only queues; the engine later calls DestroyImmediate, which runs Teardown, then detaches the
 * object and frees it. Callbacks can alter the lists being walked, so loops that call them go by
 * index.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace platform {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    // The transform is set up by hand: it is not registered for the frame passes, and it is marked
    // awoken so RefreshActive skips its Awake. It sits first in components_, so the destructor,
    // popping from the back, frees it last.
    t->updatable_ = false;
    t->gameObject_ = this;
    t->awoken_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order; callbacks ran already (teardown).
    transform_->children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    if (parent) {
        auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), parent->gameObject()->scene_));
        GameObject* raw = go.get();
        go->transform_->parent_ = parent;
        parent->children_.push_back(std::move(go));
        raw->transform_->MarkLayoutDirty();
        // Only after linking, since ParentActive reads the parent.
        raw->RefreshActive();
        return raw;
    }
    return CreateIn(SceneManager::CreationScene(), std::move(name));
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene));
    GameObject* raw = go.get();
    scene.roots_.push_back(std::move(go));
    raw->RefreshActive();
    return raw;
}

GameObject* GameObject::ParentObject() const {
    return transform_->parent_ ? transform_->parent_->gameObject() : nullptr;
}

const std::vector<std::unique_ptr<GameObject>>& GameObject::children() const { return transform_->children_; }

bool GameObject::ParentActive() const {
    if (GameObject* p = ParentObject()) return p->activeInHierarchy_;
    // A root is active only while its scene is loaded; with no scene it stays inactive.
    return scene_ && scene_->loaded_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Changed();
    Engine::Instance().Register(raw);
    // On an inactive object, Awake waits until RefreshActive finds the object active.
    if (!activeInHierarchy_) return;
    raw->awoken_ = true;
    Engine::Invoke(raw, &Component::Awake);
    // Awake may have disabled the component, deactivated the object or already led to OnEnable
    // through SetEnabled, so all three are checked again.
    if (raw->enabled_ && activeInHierarchy_ && !raw->onEnableCalled_) {
        raw->onEnableCalled_ = true;
        Engine::Invoke(raw, &Component::OnEnable);
        Engine::Instance().QueueStart(raw);
    }
}

void GameObject::RemoveComponent(Component* c) {
    if (c == transform_) return;
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        Engine::Invoke(c, &Component::OnDisable);
    }
    RoutineScheduler::Instance().StopAll(c);
    if (c->awoken_) Engine::Invoke(c, &Component::OnDestroy);
    // The callbacks may have changed the list; look again.
    it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
    Changed();
}

void GameObject::Changed() {
    ++structureVersion_;
    transform_->MarkLayoutDirty();
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

void GameObject::RefreshActive() {
    // With the parent inactive, an object whose own flag is on still gives false here; it turns
    // true when the parent's refresh recurses into it.
    bool now = activeSelf_ && !limbo_ && ParentActive();
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        Changed();
        if (now) {
            // A callback may deactivate the object again; the nested refresh has then sent
            // OnDisable, and this loop must stop.
            for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
                Component* c = components_[i].get();
                if (!c->awoken_) {
                    c->awoken_ = true;
                    Engine::Invoke(c, &Component::Awake);
                }
                if (c->enabled_ && activeInHierarchy_ && !c->onEnableCalled_) {
                    c->onEnableCalled_ = true;
                    Engine::Invoke(c, &Component::OnEnable);
                    Engine::Instance().QueueStart(c);
                }
            }
        } else {
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (c->onEnableCalled_) {
                    c->onEnableCalled_ = false;
                    Engine::Invoke(c, &Component::OnDisable);
                }
                RoutineScheduler::Instance().StopAll(c);
            }
            Tweens::KillLinked(this);
        }
    }
    // Children follow (by index: callbacks may add children).
    for (size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* s) {
    // Changes only the scene pointers; which list owns the object and whether it is active are
    // left as they were.
    scene_ = s;
    for (auto& c : transform_->children_) c->SetSceneRecursive(s);
}

void GameObject::ForEachRoot(const std::function<void(GameObject&)>& f) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (size_t i = 0; i < s->roots_.size(); ++i) f(*s->roots_[i]);
}

namespace {
bool MatchesPath(const GameObject& g, const std::vector<std::string_view>& parts) {
    const GameObject* cur = &g;
    // Compares from the last name upwards: for {"A", "B"}, g must be named B and its parent A.
    // Running out of ancestors first is a mismatch.
    for (size_t i = parts.size(); i-- > 0;) {
        if (!cur || cur->name != parts[i]) return false;
        cur = cur->ParentObject();
    }
    return true;
}
}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    bool rooted = !path.empty() && path[0] == '/';
    if (rooted) path.remove_prefix(1);
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The `<=` makes an empty path give one empty part, so parts.back() below exists. "/A/B" gives
    // A and B, its leading slash already cut off.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    GameObject* found = nullptr;
    ForEachRoot([&](GameObject& root) {
        if (found) return;
        root.VisitSubtree(false, [&](const GameObject& g) {
            if (g.name == parts.back() && MatchesPath(g, parts) &&
                (!rooted || (parts.size() == 1 ? g.ParentObject() == nullptr : true))) {
                // A rooted path must start at a root.
                const GameObject* top = &g;
                // Climbs one level less than the number of parts: for "/A/B", one step from B to
                // A, which must then have no parent. MatchesPath has already shown that these
                // ancestors exist.
                for (size_t i = 1; i < parts.size(); ++i) top = top->ParentObject();
                if (!rooted || top->ParentObject() == nullptr) {
                    found = const_cast<GameObject*>(&g);
                    return true;
                }
            }
            return false;
        });
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachRoot([&](GameObject& root) {
        if (found) return;
        root.VisitSubtree(false, [&](const GameObject& g) {
            if (g.tag == tag) found = const_cast<GameObject*>(&g);
            return found != nullptr;
        });
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachRoot([&](GameObject& root) {
        root.VisitSubtree(false, [&](const GameObject& g) {
            if (g.tag == tag) out.push_back(const_cast<GameObject*>(&g));
            return false;
        });
    });
    return out;
}

void Destroy(GameObject* go) {
    // pendingDestroy_ is set only when Teardown begins, so two calls in a frame can queue the
    // object twice; the second Ref is empty by the time it is read.
    if (go && !go->pendingDestroy()) Engine::Instance().QueueDestroy(go);
}

void Destroy(Component* c) {
    if (c) Engine::Instance().QueueDestroy(c);
}

// Runs the leaving callbacks of a subtree, children first, and marks it as going.
void GameObject::Teardown() {
    pendingDestroy_ = true;
    auto& kids = transform_->children_;
    for (size_t i = kids.size(); i-- > 0;)
        if (i < kids.size()) kids[i]->Teardown();
    for (size_t i = components_.size(); i-- > 0;) {
        // A callback may have removed components, leaving i past the end.
        if (i >= components_.size()) continue;
        Component* c = components_[i].get();
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            Engine::Invoke(c, &Component::OnDisable);
        }
        RoutineScheduler::Instance().StopAll(c);
    }
    // A second loop, so the components have been disabled and their routines stopped before the
    // first OnDestroy runs.
    for (size_t i = components_.size(); i-- > 0;) {
        if (i >= components_.size()) continue;
        Component* c = components_[i].get();
        if (c->awoken_ && c != transform_) Engine::Invoke(c, &Component::OnDestroy);
        // Cleared so that a later RemoveComponent or Teardown does not send OnDestroy twice.
        c->awoken_ = false;
    }
    activeInHierarchy_ = false;
    Tweens::KillLinked(this);
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    std::vector<std::unique_ptr<GameObject>>* list =
        transform_->parent_ ? &transform_->parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    // Taken out of its slot before the erase, which would otherwise destroy this object inside its
    // own method.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    if (transform_->parent_) transform_->parent_->MarkLayoutDirty();
    ++structureVersion_;
    transform_->parent_ = nullptr;
    transform_->MarkWorldDirty();
    return owned;
}

void DestroyImmediate(GameObject* go) {
    if (!go) return;
    Ref<GameObject> ref(go);
    // The callbacks run while the object is still linked to its parent and scene, so they can
    // still reach both.
    go->Teardown();
    if (!ref) return;  // a callback already freed it
    // Detached first, so the destructor runs when the owner's list no longer holds the object and
    // is not in the middle of an erase.
    std::unique_ptr<GameObject> owned = go->DetachFromOwner();
    owned.reset();
}

}  // namespace platform
