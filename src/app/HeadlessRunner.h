#pragma once
#include <nlohmann/json_fwd.hpp>

#include "app/Options.h"

namespace app {

// Runs the game without a window on a fixed 1/60 s clock and returns the summary line's JSON.
nlohmann::json RunHeadless(const Options& options);

}  // namespace app
