#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class GameObject;

// One pointer's state as the event system sees it; handed to every pointer handler.
struct PointerEventData {
    Vector2 position{0, 0};       // screen pixels, origin bottom-left
    Vector2 delta{0, 0};          // movement since the previous frame, pixels
    Vector2 pressPosition{0, 0};  // where the press began
    int button = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    float pressTime = 0;           // unscaled time of the press
    Ref<GameObject> pointerEnter;  // object under the pointer (the hit graphic's object)
    Ref<GameObject> pointerPress;  // object that took the press
    Ref<GameObject> pointerDrag;   // object that takes the drag
    GameObject* hit = nullptr;     // raw hit of this frame, valid during dispatch only
};

// Handler interfaces, found on components with dynamic_cast (a component may implement several).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace platform
