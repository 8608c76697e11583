#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "base/TypeName.h"
#include "platform/scene/Object.h"

namespace game {

// A listener: a callable with an identity (the object it is bound to and the member function it
// calls), so that a listener built again from the same pair compares equal and can be removed.
// Bound to a scene object or component, it holds a weak handle: once the object is destroyed the
// listener is expired and calling it does nothing, even if nobody removed it.
template <class... Args>
class CallBack {
public:
    CallBack() = default;

    template <class T>
    CallBack(T* obj, void (T::*fn)(Args...))
        : fn_([obj, fn](Args... a) { (obj->*fn)(a...); }), target_(obj), method_(Bytes(fn)) {
        if constexpr (std::is_base_of_v<platform::Object, T>)
            if (obj) owner_ = obj->aliveToken();
    }

    // A free function is its own identity.
    CallBack(void (*fn)(Args...)) : fn_(fn), target_(reinterpret_cast<const void*>(fn)), method_("fn") {}

    // Any callable, identified by an object and a tag chosen by the caller.
    CallBack(std::function<void(Args...)> f, const void* identity, std::string tag = "")
        : fn_(std::move(f)), target_(identity), method_(std::move(tag)) {}
    // The same with a scene object as the identity: it expires with the object.
    CallBack(std::function<void(Args...)> f, const platform::Object* owner, std::string tag = "")
        : fn_(std::move(f)), target_(owner), method_(std::move(tag)) {
        if (owner) owner_ = owner->aliveToken();
    }

    void operator()(Args... a) const {
        if (fn_ && !expired()) fn_(a...);
    }
    // Its object has been destroyed.
    bool expired() const { return owner_ && !owner_->alive; }
    bool operator==(const CallBack& o) const { return target_ == o.target_ && method_ == o.method_; }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    static std::string Describe() {
        std::string s = "CallBack";
        if constexpr (sizeof...(Args) > 0) {
            s += "<";
            bool first = true;
            ((s += (first ? "" : ", ") + TypeName<std::decay_t<Args>>(), first = false), ...);
            s += ">";
        }
        return s;
    }

private:
    template <class M>
    static std::string Bytes(M m) {
        std::string b(sizeof(M), '\0');
        std::memcpy(b.data(), &m, sizeof(M));
        return b;
    }

    std::function<void(Args...)> fn_;
    const void* target_ = nullptr;
    std::string method_;
    std::shared_ptr<platform::detail::AliveToken> owner_;  // set when bound to a scene object
};

}  // namespace game
