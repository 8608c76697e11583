#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/StopToken.h"

namespace platform {

// A named thread that is asked to stop and joined when its owner goes away. The body should
// check the stop token (or a flag derived from it) at its blocking points.
//
// The browser build has no threads: there the body is queued and runs on the main thread at the
// next RunPending() (once a frame) or at Join(), whichever comes first. A body must therefore not
// wait for something only the main thread can bring about.
class WorkerThread {
public:
    using Body = std::function<void(StopToken)>;

    WorkerThread() = default;
    WorkerThread(std::string name, Body body);
    ~WorkerThread();
    WorkerThread(WorkerThread&& other) noexcept;
    WorkerThread& operator=(WorkerThread&& other) noexcept;

    void RequestStop() { stop_.request_stop(); }
    void Join();
    bool joinable() const;
    bool IsCurrent() const;

    // Runs the queued bodies of the thread-less build; nothing where threads are real.
    static void RunPending();

    struct Task;  // a queued body (thread-less build)

private:
    StopSource stop_;
    std::thread thread_;          // with threads
    std::shared_ptr<Task> task_;  // without
};

// Work nobody waits for by joining: a detached thread, or queued main-thread work without threads.
void StartDetached(std::string name, std::function<void()> work);

}  // namespace platform
