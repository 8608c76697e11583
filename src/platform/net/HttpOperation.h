#pragma once

#include <atomic>
#include <functional>

#include "platform/net/HttpTypes.h"

namespace platform {

// A request in flight on the asynchronous client. It turns done on the main thread (when its
// completion is delivered), so a routine that awaits it reads a finished response.
class HttpOperation {
public:
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    const HttpResponse& response() const { return response_; }
    // Called on the main thread once the response is in; set before the request is sent.
    void OnComplete(std::function<void(const HttpResponse&)> fn) { onComplete_ = std::move(fn); }

    // Used by the client when delivering the completion.
    void Complete(HttpResponse response);

private:
    std::atomic<bool> done_{false};
    HttpResponse response_;
    std::function<void(const HttpResponse&)> onComplete_;
};

}  // namespace platform
