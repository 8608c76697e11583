#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/Replay.h"

// What the headless runner and the browser's scripted runs share, so that a run means the same
// in both and their summaries compare byte for byte: a replay's start, the level shown, the
// bot's seed and the keys the summary adds.
namespace app {

// Reads --replay's file whole before any start-up work (a bad one is refused, `error` naming its
// line) and takes the run from it: level, weapon, seed, length and the screen's size.
std::optional<Replay> LoadReplayRun(Options& options, std::string& error);

// The save a recorded or replayed run starts from. `saved` is what the data folder holds (none:
// no save file). A replay's recorded save is put in place when the folder has none; a save there
// that is not the recorded one is the player's own and is never replaced: the run is refused,
// with `freshFolder` as the way out. False, with `error` the line to print, on that refusal or a
// save file that cannot be read or written.
bool PlaceStartSave(const Replay* replay, const std::string& freshFolder, std::optional<std::string>& saved,
                    std::string& error);

// The recorded start's clock pinned and the run offline: it sees the dates its recording saw and
// no server's answers.
void PinRunStart(const Replay& start, Options& options);

// The run's seed: --seed, else the game stream's own default.
uint32_t RunSeed(const Options& options);

// The level a scripted run shows: --level, level 1 for a battle without one, else none.
std::optional<int> RunLevel(const Options& options);

// Summary() and what the run adds: with --battle its result (`battleResult`, empty while
// undecided) and why it was not won; with `saveInFolder` (recorded and replayed runs, which may
// run in different data folders) the save named within its folder; with `level` that level's
// world and animals.
nlohmann::json RunSummary(const Options& options, const std::string& battleResult, bool saveInFolder,
                          std::optional<int> level);

}  // namespace app
