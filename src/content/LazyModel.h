#pragma once
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class Model;
}

namespace content {

// A template's model, read from its file the first time something shows it rather than while the
// game starts: most species and weapons are not seen in a session's first minute. The loader runs
// once (it logs its own failure); every later call hands back what it gave, null included.
class LazyModel {
public:
    using Loader = std::function<std::shared_ptr<const platform::Model>()>;
    explicit LazyModel(Loader load) : load_(std::move(load)) {}

    std::shared_ptr<const platform::Model> Get() {
        std::lock_guard lock(mutex_);  // a level may be prepared off the main thread
        if (load_) {
            Loader load = std::move(load_);
            load_ = nullptr;
            model_ = load();
        }
        return model_;
    }

private:
    std::mutex mutex_;
    Loader load_;
    std::shared_ptr<const platform::Model> model_;
};

}  // namespace content
