#pragma once
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UIEvents.h"

namespace platform {
class GameObject;
}

namespace game {

// A multicast handler list: each handler takes the object that received the pointer event.
// Additions return an id for removing that handler again.
class UIEventProxy {
public:
    using Fn = std::function<void(platform::GameObject*)>;

    int Add(Fn fn);
    void Remove(int id);
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    int operator+=(Fn fn) { return Add(std::move(fn)); }
    void operator-=(int id) { Remove(id); }
    void operator()(platform::GameObject* go) const;

private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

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
