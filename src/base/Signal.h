#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/Object.h"

namespace game {

// A handler's hold on a Signal::Connect: the handler is dropped when this is destroyed or
// disconnected. Move-only.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<platform::detail::AliveToken> token) : token_(std::move(token)) {}
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            token_ = std::move(o.token_);
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (token_) token_->alive = false;
        token_.reset();
    }
    bool connected() const { return token_ && token_->alive; }

private:
    std::shared_ptr<platform::detail::AliveToken> token_;
};

// The one list of handlers for UI events, record observers and property changes. Handlers run in
// the order they were added, over the list as it was when the call began: one may add or remove
// handlers (itself included), which takes effect from the next call. A handler added with an
// owner (a scene object or component) or through Connect is skipped and dropped once its owner is
// destroyed or its connection ends, even if nobody removed it. Copies carry the handlers.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) { return Push(std::move(handler), nullptr); }
    int Add(const platform::Object& owner, Handler handler) {
        return Push(std::move(handler), owner.aliveToken());
    }
    [[nodiscard]] Connection Connect(Handler handler) {
        auto token = std::make_shared<platform::detail::AliveToken>();
        Push(std::move(handler), token);
        return Connection(std::move(token));
    }
    void Remove(int id) {
        std::erase_if(slots_, [id](const Slot& s) { return s.id == id; });
    }
    void Clear() { slots_.clear(); }

    // Live handlers only.
    size_t size() const {
        return static_cast<size_t>(
            std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.Live(); }));
    }
    bool empty() const { return size() == 0; }

    void Invoke(Args... args) const {
        // Dead handlers are dropped before the call, never after it: a handler may destroy the
        // object that holds this signal.
        std::erase_if(slots_, [](const Slot& s) { return !s.Live(); });
        if (slots_.empty()) return;
        const auto snapshot = slots_;
        for (const Slot& s : snapshot)
            if (s.Live() && s.handler) s.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    int operator+=(Handler handler) { return Add(std::move(handler)); }
    void operator-=(int id) { Remove(id); }

private:
    struct Slot {
        int id;
        Handler handler;
        std::shared_ptr<platform::detail::AliveToken> owner;  // none: lives until removed
        bool Live() const { return !owner || owner->alive; }
    };
    int Push(Handler handler, std::shared_ptr<platform::detail::AliveToken> owner) {
        std::erase_if(slots_, [](const Slot& s) { return !s.Live(); });
        slots_.push_back({++lastId_, std::move(handler), std::move(owner)});
        return lastId_;
    }

    mutable std::vector<Slot> slots_;  // Invoke drops the handlers whose owner is gone
    int lastId_ = 0;
};

}  // namespace game
