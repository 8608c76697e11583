#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIEvents.h"

namespace platform {

// Routes the pointer (platform::Input, pointer 0) to the widgets: each frame it finds the
// topmost raycast-target graphic under the pointer (in draw order, skipping subtrees whose fade
// groups do not block touches and points outside list viewports), and sends enter/exit, down,
// up, click, begin-drag/drag/end-drag. A press selects the control it lands on (or clears the
// selection); the selected object is readable as "the element just pressed".
class EventSystem : public Component {
public:
    float pixelDragThreshold = 10;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Process(); }

    static EventSystem* current();
    // The current event system, created in the persistent scene when there is none.
    static EventSystem& EnsureExists();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    // Typed text for the focused text field (the desktop shell forwards its text input here).
    void SendTextInput(std::string_view utf8);

    // The topmost object whose graphic catches the pointer at `screen`, or nullptr.
    static GameObject* Raycast(Vector2 screen);
    bool IsPointerOverGameObject() const { return hovered_.size() > 0 && hovered_.front(); }
    const PointerEventData& pointer() const { return data_; }

    // Handler lookup and dispatch: Execute calls every enabled component of `go` implementing I;
    // GetEventHandler finds the first object from `go` upwards that has one.
    template <class I, class F>
    static bool Execute(GameObject* go, F&& f);
    template <class I>
    static GameObject* GetEventHandler(GameObject* go);

    void Process();  // one frame of pointer handling (Update calls it)

private:
    void UpdateHover(GameObject* hit);
    void PressBegin(GameObject* hit);
    void PressEnd(GameObject* hit);
    void DragStep();

    PointerEventData data_;
    std::vector<Ref<GameObject>> hovered_;  // the hit object and its ancestors, leaf first
    Ref<GameObject> selected_;
    bool pressed_ = false;
    bool hasLast_ = false;
    Vector2 last_{0, 0};
    // The last ray cast's answer and what the widgets were like then.
    bool haveHit_ = false;
    Ref<GameObject> lastHit_;
    std::uint64_t hitLayouts_ = 0, hitStructure_ = 0;
};

template <class I, class F>
bool EventSystem::Execute(GameObject* go, F&& f) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        any = true;
        f(*dynamic_cast<I*>(c));
    }
    return any;
}

template <class I>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->ParentObject())
        for (auto& c : g->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return g;
    return nullptr;
}

}  // namespace platform
