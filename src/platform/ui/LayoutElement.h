#pragma once
#include "platform/scene/Component.h"

namespace platform {

// A widget's wishes to the layout group it sits in; negative values mean "not set" (the
// rectangle's own size is used).
class LayoutElement : public Component {
public:
    float preferredWidth = -1;
    float preferredHeight = -1;
    bool ignoreLayout = false;
};

}  // namespace platform
