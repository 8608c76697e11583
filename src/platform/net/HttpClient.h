#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net/HttpOperation.h"
#include "platform/net/HttpTypes.h"

namespace platform {

// Asynchronous HTTP: the transfers run off the frame (on the desktop on one worker thread, with
// libcurl's multi interface; in the browser by its fetch); the completions are handed to a
// dispatcher that runs them on the main thread, so no frame ever waits on the network. Without a
// dispatcher they queue until PumpCompletions() is called.
class HttpClient {
public:
    using Dispatcher = std::function<void(std::function<void()>)>;

    static HttpClient& Instance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpOperation> Send(HttpRequest request);
    std::shared_ptr<HttpOperation> Send(HttpRequest request,
                                        std::function<void(const HttpResponse&)> onComplete);

    // Where completions go (e.g. the engine's post-to-main-thread queue). Thread-safe.
    void SetDispatcher(Dispatcher dispatcher);
    // Runs the completions queued while no dispatcher was set; call on the main thread.
    size_t PumpCompletions();
    // Number of requests sent and not yet delivered.
    size_t InFlight() const;
    // Stops the worker; transfers in flight are dropped and never complete.
    void Shutdown();

    struct Pending;  // one transfer; defined where the transfers run

private:
    void WorkerLoop();
    void Deliver(std::function<void()> fn);

    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Pending>> queued_;
    std::deque<std::function<void()>> completions_;
    Dispatcher dispatcher_;
    size_t inFlight_ = 0;
    bool stop_ = false;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::thread worker_;
};

}  // namespace platform
