#pragma once

namespace game {

// How two lines meet: not at all, in one point, or lying on each other.
enum class LineJoinState { not_join = 0, join = 1, stack = 2 };

}  // namespace game
