#pragma once
#include <string>
#include <vector>

namespace game {

// The 846 names the leaderboard's other rows draw from.
const std::vector<std::string>& RankNames();

}  // namespace game
