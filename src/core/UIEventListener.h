#pragma once
#include "base/Signal.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIEvents.h"

namespace platform {
class GameObject;
}

namespace game {

// The handlers of one pointer event; each takes the object that received the event.
using UIEventProxy = Signal<platform::GameObject*>;

// Attaches click and pointer handlers to any scene object.
class UIEventListener : public platform::Component,
                        public platform::IPointerClickHandler,
                        public platform::IPointerEnterHandler,
                        public platform::IPointerExitHandler,
                        public platform::IPointerDownHandler,
                        public platform::IPointerUpHandler {
public:
    UIEventProxy OnClick;
    UIEventProxy OnMouseEnter;
    UIEventProxy OnMouseExit;
    UIEventProxy OnMouseDown;
    UIEventProxy OnMouseUp;

    // The listener of `gb`, added first when it has none; nullptr for no object.
    static UIEventListener* GET(platform::GameObject* gb);
    void DesOnClickEvent() { OnClick.Clear(); }

    void OnPointerClick(platform::PointerEventData& e) override;
    void OnPointerEnter(platform::PointerEventData& e) override;
    void OnPointerExit(platform::PointerEventData& e) override;
    void OnPointerDown(platform::PointerEventData& e) override;
    void OnPointerUp(platform::PointerEventData& e) override;
};

}  // namespace game
