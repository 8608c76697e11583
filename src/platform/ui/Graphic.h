#pragma once
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class RectTransform;

// Base of everything drawn: colour, whether it catches the pointer, and a tint that buttons
// set for their pressed and disabled states. The renderer draws colour x tint x group alpha.
class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    Color tint{1, 1, 1, 1};

    RectTransform* rectTransform() const;
    // colour x tint, alpha also multiplied by the enclosing fade groups.
    Color drawColor() const;
};

}  // namespace platform
