#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace platform {

class RectTransform;

// Places its active children in a row or column, by their preferred sizes (a LayoutElement, else
// their own size), with padding and spacing. Runs in the canvas layout pass.
class LayoutGroup : public Component {
public:
    LayoutGroup();
    ~LayoutGroup() override;

    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;   // set the children's widths (else they keep theirs)
    bool childControlHeight = false;  // set the children's heights
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void SetLayout();
    virtual bool isVertical() const = 0;

    static float PreferredSize(RectTransform& rt, int axis);
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    bool isVertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    bool isVertical() const override { return true; }
};

}  // namespace platform
