#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// A texture in a rectangle; here the id of a render texture (a display model's camera image).
class RawImage : public Graphic {
public:
    int texture = 0;  // 0: none
    std::string textureName;
    Rect uvRect{0, 0, 1, 1};
};

}  // namespace platform
