// What the asynchronous client is on every build: the game's instance, and the completions'
// way to the main thread. The transfers themselves are each build's own (CurlHttpClient.cpp,
// web/WebHttpClient.cpp).
#include "platform/net/HttpClient.h"

#include "platform/scene/Engine.h"

namespace platform {

HttpClient& HttpClient::Instance() {
    // The game's client hands its completions to the frame loop.
    static HttpClient& client = []() -> HttpClient& {
        static HttpClient c;
        c.SetDispatcher([](std::function<void()> fn) { Engine::Instance().PostToMainThread(std::move(fn)); });
        return c;
    }();
    return client;
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request) {
    return Send(std::move(request), nullptr);
}

void HttpClient::SetDispatcher(Dispatcher dispatcher) {
    std::deque<std::function<void()>> backlog;
    {
        std::lock_guard lock(mutex_);
        dispatcher_ = std::move(dispatcher);
        if (dispatcher_) backlog.swap(completions_);
    }
    // Completions that queued before the dispatcher existed still reach the main thread.
    for (auto& fn : backlog) Deliver(std::move(fn));
}

size_t HttpClient::PumpCompletions() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(completions_);
    }
    for (auto& fn : ready) fn();
    return ready.size();
}

size_t HttpClient::InFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void HttpClient::Deliver(std::function<void()> fn) {
    Dispatcher dispatcher;
    {
        std::lock_guard lock(mutex_);
        if (!dispatcher_) {
            completions_.push_back(std::move(fn));
            return;
        }
        dispatcher = dispatcher_;
    }
    dispatcher(std::move(fn));
}

}  // namespace platform
