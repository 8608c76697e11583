/*
 * Turns the mouse position and button 0 into widget events, one Process call per frame. Process
 * finds the object under the pointer, then updates hover, starts a press, advances a drag and ends
 * the press, in that order. These steps share data_, which is also what pointer handlers receive,
 * so its fields must be set before a handler runs. Targets are found by walking up from the hit
 * object, so a graphic without handlers passes events to an ancestor. Selection is kept apart from
 * hover and press, and decides where typed text goes.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIWalk.h"

namespace platform {

namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> v;
    return v;
}

}  // namespace

void EventSystem::OnEnable() {
    auto& v = Systems();
    // Erasing first avoids duplicates and moves a re-enabled system to the end, where current()
    // looks.
    std::erase(v, this);
    v.push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    hovered_.clear();
    pressed_ = false;
    // Without a last position the next frame's delta is zero instead of a jump from wherever the
    // pointer was before.
    hasLast_ = false;
    haveHit_ = false;
}

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().back(); }

EventSystem& EventSystem::EnsureExists() {
    if (EventSystem* e = current()) return *e;
    GameObject* go = GameObject::CreateIn(SceneManager::PersistentScene(), "EventSystem");
    return *go->AddComponent<EventSystem>();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    // The new selection is stored before either handler runs, so a handler that reads it sees the
    // new object, and one that selects the same object again returns early.
    selected_.Reset(go);
    Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::SendTextInput(std::string_view utf8) {
    GameObject* go = selected_.get();
    if (!go) return;
    if (auto* f = go->GetComponent<InputField>(); f && f->isActiveAndEnabled()) f->ProcessText(utf8);
}

GameObject* EventSystem::Raycast(Vector2 screen) {
    // The last hit in draw order is the one on top.
    GameObject* best = nullptr;
    // World-space canvases take no pointer input: not walked at all.
    UIWalk::Run(
        [&](const UIWalkNode& n) {
            if (!n.blocksRaycasts || !n.rt || (n.clipped && !n.clip.Contains(screen))) return;
            for (Graphic* g : n.graphics) {
                if (!g->enabled() || !g->raycastTarget) continue;
                if (n.Bounds().Contains(screen)) best = n.go;
                // The first enabled raycast target decides for the whole object, hit or miss. This
                // return leaves only the callback; the walk goes on, and a later hit replaces
                // best.
                return;
            }
        },
        false);
    return best;
}

void EventSystem::Process() {
    Vector2 pos = Input::mousePosition();
    data_.delta = hasLast_ ? pos - last_ : Vector2{0, 0};
    data_.position = pos;
    last_ = pos;
    hasLast_ = true;

    // What lies under the pointer can only change when it moves or presses, when a rectangle
    // changes or when the scenes' structure does; otherwise the last hit holds.
    const bool buttons =
        Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0) || Input::GetMouseButton(0);
    const std::uint64_t layouts = RectTransform::changeCount(), structure = GameObject::structureVersion();
    GameObject* hit;
    // A held button forces a fresh cast each frame, so a press, drag or release never relies on
    // the remembered hit.
    if (!haveHit_ || buttons || data_.delta != Vector2{0, 0} || layouts != hitLayouts_ ||
        structure != hitStructure_) {
        hit = Raycast(pos);
        // The walk lays out what changed, so read the counters after it.
        haveHit_ = true;
        hitLayouts_ = RectTransform::changeCount();
        hitStructure_ = GameObject::structureVersion();
        lastHit_.Reset(hit);
    } else {
        hit = lastHit_.get();
    }
    data_.hit = hit;
    UpdateHover(hit);
    // Press, drag and release are tested in sequence within one frame, so a tap whose down and up
    // both fall in this frame still gets its full set of events.
    if (Input::GetMouseButtonDown(0) && !pressed_) PressBegin(hit);
    if (pressed_) DragStep();
    // The not-held test also ends a press whose up event was not seen.
    if ((Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) && pressed_) PressEnd(hit);
    data_.hit = nullptr;
}

void EventSystem::UpdateHover(GameObject* hit) {
    std::vector<GameObject*> now;
    // Ancestors count as hovered too, so moving from a button to its own child sends the button no
    // exit.
    for (GameObject* g = hit; g; g = g->ParentObject()) now.push_back(g);
    auto contains = [](const auto& list, GameObject* g) {
        for (auto& x : list)
            if (GameObject* y = &*x; y == g) return true;
        return false;
    };
    std::vector<GameObject*> old;
    for (auto& r : hovered_)
        if (GameObject* g = r.get()) old.push_back(g);
    data_.pointerEnter.Reset(hit);
    // Exits go out before enters, and both compare against lists taken beforehand, so handlers
    // cannot change who is notified.
    for (GameObject* g : old)
        if (!contains(now, g))
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    for (GameObject* g : now)
        if (!contains(old, g))
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
    hovered_.clear();
    for (GameObject* g : now) hovered_.emplace_back(g);
}

void EventSystem::PressBegin(GameObject* hit) {
    pressed_ = true;
    data_.button = 0;
    data_.pressPosition = data_.position;
    data_.pressTime = Time::unscaledTime();
    data_.eligibleForClick = true;
    data_.dragging = false;
    // With no movement on the press frame, OnDrag cannot fire until the pointer moves in a later
    // frame.
    data_.delta = {0, 0};

    // A press anywhere but on the selected control clears the selection; a control selects itself.
    if (GetEventHandler<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);
    GameObject* pressed = GetEventHandler<IPointerDownHandler>(hit);
    if (pressed)
        Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    // A click handler becomes the press target only when nothing up the chain handles pointer
    // down.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    data_.pointerPress.Reset(pressed);
    // Looked up separately from the press target, so a button can take the press while its parent
    // takes the drag.
    data_.pointerDrag.Reset(GetEventHandler<IDragHandler>(hit));
}

void EventSystem::DragStep() {
    GameObject* drag = data_.pointerDrag.get();
    if (!drag) return;
    // With the default threshold of 10, a press at (100, 100) becomes a drag at (106, 108),
    // exactly 10 away.
    if (!data_.dragging && glm::length(data_.position - data_.pressPosition) >= pixelDragThreshold) {
        data_.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        GameObject* press = data_.pointerPress.get();
        // When another object takes the drag, the pressed one gets its up event now and loses its
        // click. Clearing pointerPress keeps PressEnd from sending a second up. An object that
        // handles both press and drag stays eligible for a click.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.pointerPress.Reset();
            data_.eligibleForClick = false;
        }
    }
    if (data_.dragging && data_.delta != Vector2{0, 0})
        Execute<IDragHandler>(data_.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PressEnd(GameObject* hit) {
    pressed_ = false;
    GameObject* press = data_.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // The release must resolve to the same handler as the press: sliding from one button to
    // another clicks neither, while releasing over a different child of the pressed button still
    // clicks it.
    if (press && data_.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging)
        Execute<IEndDragHandler>(data_.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    // Reset only after the up, click and end-drag handlers, which can still read the press and
    // drag state.
    data_.pointerPress.Reset();
    data_.pointerDrag.Reset();
    data_.dragging = false;
    data_.eligibleForClick = false;
}

}  // namespace platform
