#include "app/StopSignals.h"

#include <csignal>

namespace app {

namespace {
volatile std::sig_atomic_t stop = 0;

void OnStop(int) { stop = 1; }
}  // namespace

void CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    // One-shot: the second Ctrl-C gets the default action, for a run stuck in its quit save.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return stop != 0; }

}  // namespace app
