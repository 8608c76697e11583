#pragma once
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class GameObject;

// A choice among text options. A click opens a list of the options over everything else (with a
// full-screen blocker behind it that closes the list when touched); choosing one sets the value.
// The list opens below the control, or above it when the screen has no room below, and always
// stays inside the screen.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::string image;  // sprite name, optional
    };
    // How the open list looks. Empty sprites draw plain rectangles of their colour.
    struct ListStyle {
        std::string sprite;  // the list's background, nine-sliced
        Color color{1, 1, 1, 1};
        float padding = 0;       // between the background's edge and the rows, canvas units
        std::string itemSprite;  // each row's background, nine-sliced
        Color itemColor{1, 1, 1, 1};
        Color selectedColor{1, 1, 1, 1};  // the row of the current value
        bool textColorSet = false;        // else the rows take the caption's colour
        Color textColor{0, 0, 0, 1};
        Color shade{0, 0, 0, 0};  // the full-screen blocker behind the list
    };
    ListStyle listStyle;

    std::vector<OptionData> options;
    Ref<Text> captionText;
    float itemHeight = 80;
    UIEvent<int> onValueChanged;

    int value() const { return value_; }
    void SetValue(int v);  // clamped to the options; notifies on change
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(blocker_); }
    GameObject* list() const { return list_.get(); }  // the open list (its children are the items)

    void OnPointerClick(PointerEventData& e) override;
    void LateUpdate() override;  // keeps the open list the last thing drawn
    void OnDisable() override;
    void OnDestroy() override { Hide(); }

private:
    void Set(int v, bool notify);

    int value_ = 0;
    Ref<GameObject> blocker_, list_;
};

}  // namespace platform
