#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace platform {

// A named thread that is asked to stop and joined when its owner goes away. The body should
// check the stop token (or a flag derived from it) at its blocking points.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(std::string name, std::function<void(std::stop_token)> body);
    ~WorkerThread();
    WorkerThread(WorkerThread&&) = default;
    WorkerThread& operator=(WorkerThread&&) = default;

    void RequestStop() { thread_.request_stop(); }
    void Join();
    bool joinable() const { return thread_.joinable(); }
    bool IsCurrent() const { return thread_.get_id() == std::this_thread::get_id(); }

private:
    std::jthread thread_;
};

}  // namespace platform
