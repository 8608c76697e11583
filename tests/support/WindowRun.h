#pragma once
#include <string>

namespace testsupport {

// The start of a shell command that runs a program in a real window under a virtual X server.
// SDL and the GL driver keep allocations for the life of the process, in modules the leak checker
// cannot see into, so a sanitizer build checks such a process for memory errors but not for leaks
// (the option is ignored by a normal build). Each command looks for a free display from its own
// shell's number: tests started together all searching from 99 took the same one now and then.
inline std::string XvfbRun(const std::string& screen) {
    return "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 xvfb-run -a -n $((100 + $$ % 20000)) -s '-screen 0 " +
           screen + "' ";
}

}  // namespace testsupport
