/*
 * Keeps each graphic registered with UIKinds from construction to destruction and works out its
 * final colour.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIKind.h"

namespace platform {

Graphic::Graphic() { UIKinds::Add(this, UIKind::Graphic); }
Graphic::~Graphic() { UIKinds::Remove(this); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Color Graphic::drawColor() const {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    // Alphas of 0.5 for colour, tint and group give 0.125.
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

}  // namespace platform
