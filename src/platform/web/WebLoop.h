#pragma once

namespace platform::web {

// The browser's frame loop: the page calls `frame` once per display frame (it never returns to
// a loop of ours; a page must not block).
class WebLoop {
public:
    // Starts calling `frame` and does not return to the caller (main ends here).
    [[noreturn]] static void Run(void (*frame)());
    static void Stop();
    // Milliseconds on the page's clock (sub-millisecond resolution).
    static double NowMs();
};

}  // namespace platform::web
