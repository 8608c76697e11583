/*
 * Prepares a scripted run's starting state and builds its JSON summary. A replay overwrites the
 * matching options, so RunLevel and RunSeed, which read only the options, then answer with the
 * recorded values. PlaceStartSave works on the save file in the persistent data folder, while
 * PinRunStart sets the process-wide clock and adds a service flag.
 */
#include "app/ScriptedRun.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/Summary.h"
#include "content/AnimalsSummary.h"
#include "content/LevelScenes.h"
#include "platform/io/Directory.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/render/Screen.h"
#include "platform/time/WallClock.h"

namespace app {

std::optional<Replay> LoadReplayRun(Options& options, std::string& error) {
    std::optional<Replay> replay = LoadReplay(options.replay, error);
    // A refused file leaves the options and the screen size untouched.
    if (!replay) return std::nullopt;
    options.level = replay->level;
    options.weapon = replay->weapon;
    options.seed = replay->seed;
    options.seconds = replay->seconds;
    platform::Screen::SetSize(replay->width, replay->height);
    return replay;
}

bool PlaceStartSave(const Replay* replay, const std::string& freshFolder, std::optional<std::string>& saved,
                    std::string& error) {
    const std::string folder = platform::Paths::PersistentDataPath();
    const std::string save = folder + "/Data/Save";
    saved.reset();
    if (platform::File::IsPresent(save)) {
        saved = platform::File::ReadAllText(save, &error);
        if (!saved) return false;
    }
    // Without a replay the job ends here: the caller just learns what the folder holds.
    if (!replay) return true;
    // Compares the optionals themselves, so a run recorded without a save is also refused when the
    // folder has one. Identical bytes pass, and nothing is written.
    if (saved && saved != replay->save) {
        error = "flag --replay: the data folder " + folder +
                " holds a save other than the one the run started from; " + freshFolder;
        return false;
    }
    // `saved` stays empty even after this write, as it tells what the folder held beforehand.
    if (replay->save && !saved) {
        platform::Directory::Create(folder + "/Data");
        std::string why;
        if (!platform::File::WriteAllTextAtomic(save, *replay->save, &why)) {
            error = "flag --replay: " + why;
            return false;
        }
    }
    return true;
}

void PinRunStart(const Replay& start, Options& options) {
    platform::WallClock::Pin(start.clockSeconds, start.utcOffsetMinutes);
    options.serviceFlags.emplace_back("--offline", "");
}

uint32_t RunSeed(const Options& options) { return options.seed.value_or(5489u); }

// With --battle and no --level this gives 1; without --battle a missing level stays missing, and
// RunSummary then adds no level keys.
std::optional<int> RunLevel(const Options& options) {
    return options.battle ? std::optional<int>(options.level.value_or(1)) : options.level;
}

nlohmann::json RunSummary(const Options& options, const std::string& battleResult, bool saveInFolder,
                          std::optional<int> level) {
    nlohmann::json summary = Summary();
    if (options.battle) {
        // Merged before the keys below, so that their values replace any of the same name from
        // here.
        summary.update(BattleSummary());
        // The level played: a won level has already moved the level list on to the next one.
        if (level) summary["nowLevel"] = *level;
        // An undecided battle is written as JSON null, so the key is still present.
        summary["result"] = battleResult.empty() ? nlohmann::json() : nlohmann::json(battleResult);
        // Why a battle was not won: its bullets ran out, an animal caught the hunter, or the
        // run's seconds ended first.
        summary["lostBecause"] = battleResult == "Success" ? nlohmann::json()
                                 : battleResult == "Fail"  ? nlohmann::json("outOfBullets")
                                 : battleResult == "Die"   ? nlohmann::json("caughtByAnimal")
                                                           : nlohmann::json("timeRanOut");
    }
    if (saveInFolder) {
        // The closing slash keeps a sibling folder with a longer name from matching. With the root
        // "/data/", "/data/Data/Save" becomes "Data/Save"; a path outside the root is left whole.
        const std::string root = platform::Paths::PersistentDataPath() + "/";
        std::string file = summary["saveFile"].get<std::string>();
        if (file.rfind(root, 0) == 0) summary["saveFile"] = file.substr(root.size());
    }
    if (level) {
        summary.update(content::LevelWorldSummary(*level));
        summary.update(content::AnimalsSummary());
    }
    return summary;
}

}  // namespace app
