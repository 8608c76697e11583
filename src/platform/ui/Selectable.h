#pragma once
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIEvents.h"

namespace platform {

// Base of the controls (button, slider, drop-down, text field): interactable flag, the pressed
// and disabled tints of its target graphic, and selection by the event system on press.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    Ref<Graphic> targetGraphic;  // tinted by state; defaults to a graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Awake() override;
    void OnEnable() override { ApplyState(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyState(); }  // follows fade-group changes

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own flag and every enclosing fade group allow interaction.
    bool IsInteractable() const;
    bool IsActiveAndInteractable() const { return isActiveAndEnabled() && IsInteractable(); }
    State state() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override { selected_ = true; }
    void OnDeselect() override { selected_ = false; }

protected:
    void ApplyState();

private:
    bool interactable_ = true;
    bool pressed_ = false, hovered_ = false, selected_ = false;
};

}  // namespace platform
