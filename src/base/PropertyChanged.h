#pragma once
#include <functional>
#include <string>
#include <vector>

namespace game {

// Property-change notification: listeners receive the sender and the property's name.
template <class Sender>
class PropertyChangedEvent {
public:
    using Handler = std::function<void(Sender* sender, const std::string& propertyName)>;
    int Add(Handler h) {
        handlers_.push_back({next_, std::move(h)});
        return next_++;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
    }
    void Raise(Sender* sender, const std::string& name) const {
        auto copy = handlers_;
        for (auto& [id, h] : copy) h(sender, name);
    }
    size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

}  // namespace game
