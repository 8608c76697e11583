#pragma once

namespace app {

// SIGINT and SIGTERM ask a headless run to end the way a run of its full length ends (the quit
// save, the summary line); a second signal ends the process at once.
void CatchStopSignals();
bool StopRequested();

}  // namespace app
