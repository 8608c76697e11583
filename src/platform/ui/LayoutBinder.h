#pragma once
#include <string>

#include "platform/scene/GameObject.h"

namespace platform {

class Component;
class Image;
class RawImage;
class Text;
class Button;
class Slider;
class Dropdown;
class InputField;
class CanvasGroup;
class RectMask2D;
class LoopListView;
class ParticleEmitter;
class DisplaySlot;
class RectTransform;

template <class T>
const char* LayoutKindName() {
    return "component of the wanted type";
}
template <>
inline const char* LayoutKindName<Image>() {
    return "image";
}
template <>
inline const char* LayoutKindName<RawImage>() {
    return "raw image";
}
template <>
inline const char* LayoutKindName<Text>() {
    return "label";
}
template <>
inline const char* LayoutKindName<Button>() {
    return "button";
}
template <>
inline const char* LayoutKindName<Slider>() {
    return "slider";
}
template <>
inline const char* LayoutKindName<Dropdown>() {
    return "dropdown";
}
template <>
inline const char* LayoutKindName<InputField>() {
    return "textField";
}
template <>
inline const char* LayoutKindName<CanvasGroup>() {
    return "fadeGroup";
}
template <>
inline const char* LayoutKindName<RectMask2D>() {
    return "mask";
}
template <>
inline const char* LayoutKindName<LoopListView>() {
    return "listView";
}
template <>
inline const char* LayoutKindName<ParticleEmitter>() {
    return "particles";
}
template <>
inline const char* LayoutKindName<DisplaySlot>() {
    return "displaySlot";
}
template <>
inline const char* LayoutKindName<RectTransform>() {
    return "rect transform";
}

// How a panel component takes its children when it wakes: by path below the panel's root
// ("Goal0/Star"). A missing child or one without the wanted widget throws LayoutError naming
// the layout file the panel was built from and the path, so the panel's Awake stops there and
// the engine logs that one line.
class LayoutBinder {
public:
    explicit LayoutBinder(const Component& owner);

    GameObject* Object(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        GameObject* go = Object(path);
        if (auto* c = go->GetComponent<T>()) return c;
        Fail(path, std::string("has no ") + LayoutKindName<T>());
    }
    const std::string& file() const { return file_; }

    [[noreturn]] void Fail(const std::string& path, const std::string& problem) const;

private:
    GameObject* root_ = nullptr;
    std::string file_;
};

}  // namespace platform
