#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A failure with a fixed text; what() is the text, exactly.
class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace platform
