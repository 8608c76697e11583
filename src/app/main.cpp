// Trailscope: command line, start-up and the headless runner.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/CheckAssets.h"
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/ScriptedRun.h"
#include "app/SoakRunner.h"
#include "app/StopSignals.h"
#include "app/Summary.h"
#include "content/Content.h"
#include "content/ServicesStartup.h"
#include "data/LoadAllTables.h"
#include "platform/audio/Audio.h"
#include "platform/io/Directory.h"
#include "platform/io/Echo.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/time/WallClock.h"
#include "services/DeploymentSettings.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::cerr << "trailscope: " << platform::OneLine(error) << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << app::HelpText();
        return 0;
    }
    // A replay file is read whole before any start-up work: a bad one is refused naming its line.
    std::optional<app::Replay> replay;
    if (!options->replay.empty()) {
        replay = app::LoadReplayRun(*options, error);
        if (!replay) {
            std::cerr << "trailscope: " << platform::OneLine(error) << "\n";
            return 2;
        }
    }
    if (!options->headless && options->screenshot.empty() && !options->checkAssets) {
        std::string why;  // no display: say so before any start-up work
        if (!app::DesktopAvailable(why)) {
            std::cerr << why << "\n";
            return 3;
        }
    }
    if (!options->dataDir.empty()) platform::Paths::SetPersistentDataPath(options->dataDir);
    if (!options->assetsDir.empty()) platform::Paths::SetAssetsPath(options->assetsDir);
    if (std::error_code ec; !std::filesystem::is_directory(platform::Paths::AssetsPath(), ec)) {
        // Said as such, not as the first table or setting that cannot be found in it.
        std::cerr << "trailscope: the assets folder " << platform::OneLine(platform::Paths::AssetsPath())
                  << " does not exist\n";
        return 2;
    }
    if (options->seed) platform::Random::Seed(*options->seed);
    // Recorded and replayed runs start from the same save, see the same dates and stay offline.
    std::optional<app::Replay> recording;
    if (replay || !options->record.empty()) {
        std::optional<std::string> saved;
        // Never over a save that is not the recorded one: the player's own would be lost.
        if (!app::PlaceStartSave(replay ? &*replay : nullptr, "replay into an empty --data-dir", saved,
                                 error)) {
            std::cerr << "trailscope: " << platform::OneLine(error) << "\n";
            return 2;
        }
        if (!options->record.empty()) {
            recording.emplace();
            recording->seed = app::RunSeed(*options);
            recording->level = options->level.value_or(1);
            recording->width = platform::Screen::width();
            recording->height = platform::Screen::height();
            recording->seconds = options->seconds;
            recording->save = saved;
            if (replay) {
                recording->clockSeconds = replay->clockSeconds;
                recording->utcOffsetMinutes = replay->utcOffsetMinutes;
            } else {
                const auto now = platform::WallClock::Now();
                recording->clockSeconds =
                    std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
                recording->utcOffsetMinutes = platform::WallClock::UtcOffsetMinutes(now);
            }
            // Said now, not after the run: the file must be writable.
            if (!platform::File::WriteAllTextAtomic(options->record, "", &error)) {
                std::cerr << "trailscope: flag --record: " << platform::OneLine(error) << "\n";
                return 2;
            }
        }
        app::PinRunStart(replay ? *replay : *recording, *options);
    }
    {
        // The developer log also goes to a file in the data folder.
        platform::Directory::Create(platform::Paths::PersistentDataPath());
        platform::Log::OpenFile(platform::Paths::PersistentDataPath() + "/trailscope.log");
    }

    // Deployment settings: assets, then the data folder, then the command line.
    game::ServicesStartup::LoadSettings();
    for (auto& [flag, value] : options->serviceFlags) {
        game::DeploymentSettings::Instance().ApplyFlag(flag, value, error);
        if (!error.empty()) {
            std::cerr << "trailscope: " << platform::OneLine(error) << "\n";
            return 2;
        }
    }

    if (options->checkAssets) return app::CheckAssets(std::cout);
    // A stop signal during start-up (the save is already being written) ends the run at its first
    // frame, saving as its end does, instead of killing it half started.
    if (options->headless) app::CatchStopSignals();
    try {
        content::RegisterContent();
        // The tables first: a bad table ends the run with one line naming file, row and column.
        app::SetTableCounts(game::LoadAllTables());
        // A window gets a sound device; headless runs and screenshots stay on the silent output.
        if (!options->headless && options->screenshot.empty()) platform::Audio::OpenDevice();
        content::BuildStartScene();
        if (std::string bad = app::CheckBattleWeapon(*options); !bad.empty()) {
            std::cerr << "trailscope: " << platform::OneLine(bad) << "\n";
            platform::Engine::Instance().Reset();
            return 2;
        }
        if (!options->headless) {
            app::DesktopOptions desktop;
            desktop.screenshot = options->screenshot;
            desktop.frames = options->screenshot.empty() ? options->frames : std::max(1, options->frames);
            desktop.level = options->level.value_or(options->battle ? 1 : 0);
            desktop.showHealthBars = options->showHealthBars;
            desktop.demo = options->demo;
            desktop.battle = options->battle;
            desktop.weapon = app::BattleWeapon(*options);
            int rc = app::RunDesktop(desktop);
            platform::Engine::Instance().Reset();
            return rc;
        }
        if (recording) recording->weapon = app::BattleWeapon(*options);
        nlohmann::json summary = options->soak ? app::RunSoak(*options, options->soak, std::cout)
                                               : app::RunHeadless(*options, replay ? &*replay : nullptr,
                                                                  recording ? &*recording : nullptr);
        if (recording) {
            if (!platform::File::WriteAllTextAtomic(options->record, app::WriteReplay(*recording), &error)) {
                std::cerr << "trailscope: flag --record: " << platform::OneLine(error) << "\n";
                platform::Engine::Instance().Reset();
                return 2;
            }
        }
        std::cout << summary.dump() << std::endl;
        platform::Engine::Instance().Reset();
    } catch (const std::exception& e) {
        // One line (a table error names file, row and column); then tear the scenes down in
        // order rather than leave them to static destruction.
        std::cerr << "trailscope: " << platform::OneLine(e.what()) << "\n";
        platform::Engine::Instance().Reset();
        return 2;
    }
    return 0;
}
