#pragma once
#include <string>
#include <string_view>

#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace platform {

// A one-line text field. A click focuses it; typed text arrives through the event system
// (EventSystem::SendTextInput) while it is focused; losing the selection or a line break ends
// the edit (onEndEdit).
class InputField : public Selectable, public IPointerClickHandler {
public:
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;    // in characters (code points); 0: no limit
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& s);  // notifies onValueChanged when it changed
    void SetTextWithoutNotify(const std::string& s);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit: onEndEdit
    // Typed input: UTF-8 text; '\b' deletes the last character, '\n' or '\r' ends the edit.
    void ProcessText(std::string_view typed);

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void OnDisable() override;

private:
    void Set(std::string s, bool notify);
    void Refresh();

    std::string text_;
    bool focused_ = false;
};

}  // namespace platform
