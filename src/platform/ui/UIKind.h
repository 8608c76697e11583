#pragma once
#include <cstdint>

namespace platform {

class Component;
class GameObject;

// Which widget role a component plays, stored in the component by the widget constructors. The
// per-frame tree walks classify components through it instead of dynamic_cast, which compares
// type names as strings on this toolchain and dominated the walk's cost.
enum class UIKind : std::uint8_t { None, RectTransform, CanvasGroup, RectMask2D, Graphic, LayoutGroup };

class UIKinds {
public:
    static void Add(Component* c, UIKind k);
    static void Remove(Component* c);
    static UIKind Of(const Component* c);
    // The first enabled-or-not component of that kind on `go`, or nullptr.
    static Component* Find(const GameObject* go, UIKind k);
};

}  // namespace platform
