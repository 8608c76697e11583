#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A multicast callback list (a widget's onClick, onValueChanged ...). Listeners may add or
// remove listeners while it is being invoked; changes take effect on the next invoke.
template <class... Args>
class UIEvent {
public:
    using Fn = std::function<void(Args...)>;

    int AddListener(Fn fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace platform
