#pragma once
#include <type_traits>

#include "platform/scene/Object.h"

namespace platform {

// Weak handle to a scene object, a component or an interface a component implements. Reads as
// empty once the target has been destroyed; never keep raw pointers across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        token_.reset();
        if (!p) return;
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>)
            o = p;
        else
            o = dynamic_cast<const Object*>(p);
        if (o)
            token_ = o->aliveToken();
        else
            ptr_ = nullptr;
    }

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::AliveToken> token_;
};

}  // namespace platform
