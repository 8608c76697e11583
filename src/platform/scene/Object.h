#pragma once
#include <memory>

namespace platform {

namespace detail {
struct AliveToken {
    bool alive = true;
};
}  // namespace detail

// Base of every scene object and component: carries the liveness token that weak handles read.
class Object {
public:
    Object() : token_(std::make_shared<detail::AliveToken>()) {}
    virtual ~Object() { token_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::AliveToken>& aliveToken() const { return token_; }

private:
    std::shared_ptr<detail::AliveToken> token_;
};

}  // namespace platform
