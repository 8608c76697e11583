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
// wait for something only the main thread can bring about, except through Await.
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

    // How a blocking call waits in the thread-less build without holding the frame. Called from
    // a queued body, it calls `start` with the function that takes the result (called later, say
    // by a browser callback), and ends the body for now (with an exception the queue catches).
    // Once the result is in the body is queued again and runs from its start; each of its waits
    // then returns, in order, what it got before. So up to its last wait a body must do only what
    // may be done again. Returns nullptr where the caller is to block instead: with threads,
    // outside a queued body, and in Join (its caller waits anyway).
    using Result = std::shared_ptr<const void>;
    static Result Await(const std::function<void(std::function<void(Result)>)>& start);

    struct Task;  // a queued body (thread-less build)

private:
    StopSource stop_;
    std::thread thread_;          // with threads
    std::shared_ptr<Task> task_;  // without
};

// Work nobody waits for by joining: a detached thread, or queued main-thread work without threads.
void StartDetached(std::string name, std::function<void()> work);

}  // namespace platform
