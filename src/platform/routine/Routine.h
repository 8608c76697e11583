#pragma once
// Timed behaviour as C++20 coroutines owned by a component (see RoutineScheduler).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include "platform/routine/Coroutine.h"

namespace platform {

class Routine;

namespace detail {
enum class WaitKind : uint8_t {
    None,
    NextFrame,
    Seconds,
    SecondsRealtime,
    EndOfFrame,
    FixedStep,
    Condition,
    Child
};

// What a suspended routine waits on; the field that counts is the one its kind names.
struct WaitState {
    WaitKind kind = WaitKind::None;
    int frame = 0;  // NextFrame: the frame it was asked in
    union {
        double until;    // Seconds / SecondsRealtime
        uint64_t stamp;  // FixedStep / EndOfFrame: the counter it was asked at
        uint64_t child;  // Child: the routine id waited for
        // Condition: resume once it returns true. It lives in the awaiter, which the coroutine
        // frame keeps for as long as the routine waits on it.
        const std::function<bool()>* condition;
    };
    WaitState() : until(0) {}
};

// The clock as routines see it while they run, taken by the scheduler before it resumes any:
// a suspending routine reads it here rather than asking the clock (once per resume otherwise).
struct RoutineClock {
    int waitFrame = 0;  // the frame a routine asking for the next frame is in
    double time = 0, unscaledTime = 0;
    uint64_t fixedCounter = 0, endCounter = 0;
};
inline RoutineClock gRoutineClock;

inline void SetWaitSeconds(WaitState& w, float seconds, bool realtime) {
    w.kind = realtime ? WaitKind::SecondsRealtime : WaitKind::Seconds;
    w.until = (realtime ? gRoutineClock.unscaledTime : gRoutineClock.time) + static_cast<double>(seconds);
}
inline void SetWaitNextFrame(WaitState& w) {
    w.kind = WaitKind::NextFrame;
    w.frame = gRoutineClock.waitFrame;
}
inline void SetWaitEndOfFrame(WaitState& w) {
    w.kind = WaitKind::EndOfFrame;
    w.stamp = gRoutineClock.endCounter;
}
inline void SetWaitFixedStep(WaitState& w) {
    w.kind = WaitKind::FixedStep;
    w.stamp = gRoutineClock.fixedCounter;
}
uint64_t StartChild(Routine&& child);  // starts a nested routine under the current owner
}  // namespace detail

// Holds the only owning handle to a coroutine frame. Destroying it also destroys a suspended
// body's locals, wherever it stopped.
class Routine {
public:
    struct promise_type {
        detail::WaitState wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // No part of the body runs until the first resume, so anything passed by reference must
        // still be alive then.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame, and `error` in it, readable; the frame
        // must then be destroyed explicitly.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The exception is stored and does not leave resume(), so the code that resumes must check
        // `error`.
        void unhandled_exception() { error = std::current_exception(); }

        template <class A>
        decltype(auto) await_transform(A&& a);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    // Emptying the source keeps two owners from destroying the same frame.
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        // Without this check a self-move would destroy the frame it is meant to keep.
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    // After this the caller must destroy the frame; the Routine is empty and its destructor does
    // nothing.
    Handle Release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// Handle of a started routine; a default handle names none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// ---- awaitables --------------------------------------------------------------------------
namespace detail {
struct WaitBase {
    // Never ready, so even a wait of zero seconds suspends.
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::WaitBase {  // seconds of game time
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const { detail::SetWaitSeconds(h.promise().wait, seconds, false); }
};

struct WaitForSecondsRealtime : detail::WaitBase {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const { detail::SetWaitSeconds(h.promise().wait, seconds, true); }
};

struct NextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const { detail::SetWaitNextFrame(h.promise().wait); }
};

struct WaitForEndOfFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const { detail::SetWaitEndOfFrame(h.promise().wait); }
};

struct WaitForFixedUpdate : detail::WaitBase {
    void await_suspend(Routine::Handle h) const { detail::SetWaitFixedStep(h.promise().wait); }
};

struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait.kind = detail::WaitKind::Condition;
        h.promise().wait.condition = &pred;
    }
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> p) : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

namespace detail {
struct ChildAwaiter {
    Routine child;
    uint64_t id = 0;
    bool await_ready() {
        // The child starts before the parent suspends. An id of 0 means there is nothing to wait
        // for, and the parent carries straight on.
        id = StartChild(std::move(child));
        return id == 0;  // finished synchronously
    }
    void await_suspend(Routine::Handle h) {
        h.promise().wait.kind = WaitKind::Child;
        h.promise().wait.child = id;
    }
    void await_resume() const noexcept {}
};

template <class T>
concept HasIsDone = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};
template <class T>
concept PointerToIsDone = requires(const T& t) {
    { t->isDone() } -> std::convertible_to<bool>;
};
}  // namespace detail

template <class A>
decltype(auto) Routine::promise_type::await_transform(A&& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, Routine>) {
        // A named Routine is moved from as well, so it is empty after being awaited.
        return detail::ChildAwaiter{std::move(a)};
    } else if constexpr (detail::PointerToIsDone<D>) {
        auto op = a;  // keeps a shared operation alive while waiting
        return WaitUntil([op] { return static_cast<bool>(op->isDone()); });
    } else if constexpr (detail::HasIsDone<D> && !std::is_base_of_v<WaitUntil, D>) {
        // Only the address is kept, so the object must stay alive and in place until it is done.
        const D* op = &a;
        return WaitUntil([op] { return static_cast<bool>(op->isDone()); });
    } else {
        // Other awaiters pass through by reference without a copy; a temporary lives until its
        // co_await expression ends.
        return std::forward<A>(a);
    }
}

}  // namespace platform
