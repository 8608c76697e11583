/*
 * Stores the response before the release store of the done flag, so a reader that sees done also
 * sees the response.
 */
#include "platform/net/HttpOperation.h"

namespace platform {

void HttpOperation::Complete(HttpResponse response) {
    response_ = std::move(response);
    done_.store(true, std::memory_order_release);
    if (onComplete_) {
        auto fn = std::move(onComplete_);
        onComplete_ = nullptr;
        fn(response_);
    }
}

}  // namespace platform
