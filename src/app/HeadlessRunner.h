#pragma once
#include <nlohmann/json_fwd.hpp>

#include "app/Options.h"
#include "app/Replay.h"

namespace app {

// Runs the game without a window on a fixed 1/60 s clock and returns the summary line's JSON.
// The pointer events come from the player bot (--autoplay) or from `replay`; each one fed is
// also appended to `recording` when there is one.
nlohmann::json RunHeadless(const Options& options, const Replay* replay = nullptr,
                           Replay* recording = nullptr);

}  // namespace app
