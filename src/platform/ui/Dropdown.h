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
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::string image;  // sprite name, optional
    };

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
    void OnDisable() override;
    void OnDestroy() override { Hide(); }

private:
    void Set(int v, bool notify);

    int value_ = 0;
    Ref<GameObject> blocker_, list_;
};

}  // namespace platform
