#pragma once

namespace game {

// Which way a wander step turns relative to the centre it is measured from.
enum class Dir { run_away = 0, get_close = 1 };

}  // namespace game
