#pragma once
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

namespace fuzz {

// Runs a parse: its documented refusals (exceptions) are fine, running out of memory is not.
template <class F>
int Guard(F&& f) {
    try {
        f();
    } catch (const std::bad_alloc&) {
        std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}

// Runs a reader the game calls without catching (it reports through its result or the log): any
// exception that escapes would end the game, so it ends the fuzz run too.
template <class F>
int MustNotThrow(F&& f) {
    try {
        f();
    } catch (...) {
        std::abort();
    }
    return 0;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
