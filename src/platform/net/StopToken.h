#pragma once
// A stop request shared between a worker's owner and its body (the standard library's
// stop_token, which not every library the game builds with has yet).
#include <atomic>
#include <memory>

namespace platform {

class StopToken {
public:
    StopToken() = default;
    bool stop_requested() const noexcept { return flag_ && flag_->load(std::memory_order_acquire); }
    bool stop_possible() const noexcept { return static_cast<bool>(flag_); }

private:
    friend class StopSource;
    explicit StopToken(std::shared_ptr<const std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<const std::atomic<bool>> flag_;
};

class StopSource {
public:
    StopSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    StopToken get_token() const { return StopToken(flag_); }
    // True when this call made the request (false if it was already made).
    bool request_stop() noexcept { return flag_ && !flag_->exchange(true, std::memory_order_acq_rel); }
    bool stop_requested() const noexcept { return flag_ && flag_->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace platform
