#include "platform/web/WebLoop.h"

#include <emscripten.h>

#include <cstdlib>

namespace platform::web {

void WebLoop::Run(void (*frame)()) {
    // fps 0: on the browser's animation frames; simulate an endless loop so main's stack stays.
    emscripten_set_main_loop(frame, 0, 1);
    std::abort();  // not reached
}

void WebLoop::Stop() { emscripten_cancel_main_loop(); }

double WebLoop::NowMs() { return emscripten_get_now(); }

}  // namespace platform::web
