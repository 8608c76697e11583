// Trailscope in the browser: the same start-up as the desktop, frames driven by the browser's
// animation frames, the data folder in the browser's store. Options come from the
// page's address (the page turns ?level=10&battle=1 into "--level 10 --battle") and are the
// command line's. A run with --seconds, --battle, --replay or --frames ends as a headless run
// does and prints its summary on the console after "TRAILSCOPE_SUMMARY ".
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/BotEyes.h"
#include "app/Options.h"
#include "app/PlayerBot.h"
#include "app/Replay.h"
#include "app/ScriptedRun.h"
#include "app/Summary.h"
#include "content/Content.h"
#include "content/LevelDresser.h"
#include "content/LevelScenes.h"
#include "content/MenuCamera.h"
#include "content/ScreenContent.h"
#include "content/ServicesStartup.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "data/LoadAllTables.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "menus/mTextAdd.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/io/AssetPacks.h"
#include "platform/io/FileWriteQueue.h"
#include "platform/io/Paths.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/web/WebAssetPacks.h"
#include "platform/web/WebGlBackend.h"
#include "platform/web/WebLoop.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebStore.h"
#include "services/DeploymentSettings.h"

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
// --fast (and --headless in the browser): a fixed-step run does engine frames for this much wall
// time per browser frame and draws only the last. Drawing costs far more than a frame's logic
// under a software renderer, so a replay otherwise plays at the speed of its pictures.
constexpr double kFastBudgetMs = 25.0;
// How long a finished run waits for the store before it prints its summary anyway.
constexpr double kSaveWaitMs = 20000.0;
// The texts table's line for a browser that cannot keep the player's progress.
constexpr const char* kStoreFailsText = "1050";
constexpr const char* kStoreFailsEnglish = "Progress cannot be saved on this browser.";

enum class Stage { LoadingStore, LoadingPacks, Running, Saving, Done };

struct Run {
    app::Options options;
    bool bench = false;
    bool fast = false;
    bool scripted = false;     // ends on its own, fixed step, prints the summary
    std::optional<int> level;  // the level a scripted run shows (as --headless picks it)
    long targetFrames = 0;     // a scripted run's length (0: until the battle decides)
    Stage stage = Stage::LoadingStore;
    std::unique_ptr<platform::RenderBackend> backend;
    content::LevelDresser* dresser = nullptr;
    long frames = 0;  // engine frames run
    long drawn = 0;   // browser frames drawn
    bool levelAsked = false, ready = false;
    int waitedForLevel = 0;
    std::string result;
    double lastNow = 0, startNow = 0;
    std::vector<double> logicMs;  // engine.Frame() wall time per frame (bench)
    nlohmann::json summary;
    bool hidden = false;
    double savingSince = 0;             // when the run ended and began waiting for the store
    bool toldStoreFails = false;        // the player was told the store cannot keep their progress
    std::optional<app::Replay> replay;  // --replay: the recorded run's start and input
    size_t nextEvent = 0;
    std::optional<app::PlayerBot> bot;  // --autoplay
    app::BotView view;
};

Run& TheRun() {
    static Run run;
    return run;
}

void Fail(const std::string& line) {
    // The native runner's line on stderr, and the one the browser test looks for.
    std::cerr << "trailscope: " << line << "\n";
    std::cout << "TRAILSCOPE_ERROR trailscope: " << line << std::endl;
    TheRun().stage = Stage::Done;
    platform::web::WebLoop::Stop();
}

nlohmann::json Spread(std::vector<double> v) {
    nlohmann::json j;
    j["frames"] = v.size();
    if (v.empty()) return j;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[static_cast<size_t>(std::floor(q * static_cast<double>(v.size() - 1)))];
    };
    auto round3 = [](double x) { return std::round(x * 1000.0) / 1000.0; };
    j["median"] = round3(at(0.5));
    j["p10"] = round3(at(0.1));
    j["p90"] = round3(at(0.9));
    return j;
}

int CurrentLevel(int asked) {
    if (asked > 0) return asked;
    try {
        return std::max(1, game::SaveData::Instance().CompleteLevel + 1);
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("web: no save record, showing level 1 (") + e.what() + ")");
        return 1;
    }
}

// The hidden page gets no frames: the game saves as a phone app does when it goes to the
// background, and the store is synced from here.
void OnVisibility(bool hidden) {
    Run& r = TheRun();
    if (r.stage != Stage::Running || hidden == r.hidden) return;
    r.hidden = hidden;
    auto& engine = platform::Engine::Instance();
    if (hidden) {
        engine.SendApplicationFocus(false);
        engine.SendApplicationPause(true);
        platform::FileWriteQueue::Flush();
        platform::web::WebStore::SaveBeforeClose();  // a closing page does not wait for IndexedDB
    } else {
        engine.SendApplicationPause(false);
        engine.SendApplicationFocus(true);
        r.lastNow = platform::web::WebLoop::NowMs();  // the hidden time is no frame time
    }
}

// A replayed run starts from the recorded save, sees the recorded dates and stays offline, as
// the headless runner's replay does. The stored folder is loaded by now: a save that is not the
// recorded one is the player's own and is never replaced.
bool ReplayStart(Run& r) {
    std::optional<std::string> saved;
    std::string error;
    if (!app::PlaceStartSave(&*r.replay, "replay in a fresh browser profile", saved, error)) {
        Fail(error);
        return false;
    }
    app::PinRunStart(*r.replay, r.options);
    return true;
}

// main.cpp's start-up, then the window and the level.
bool StartUp(Run& r) {
    const app::Options& o = r.options;
    std::string error;
    if (std::error_code ec; !std::filesystem::is_directory(platform::Paths::AssetsPath(), ec)) {
        Fail("the assets folder " + platform::Paths::AssetsPath() + " does not exist");
        return false;
    }
    if (o.seed) platform::Random::Seed(*o.seed);
    if (r.replay && !ReplayStart(r)) return false;
    {
        std::error_code ec;
        std::filesystem::create_directories(platform::Paths::PersistentDataPath(), ec);
        platform::Log::OpenFile(platform::Paths::PersistentDataPath() + "/trailscope.log");
    }
    if (std::string why = platform::web::WebStore::LoadError(); !why.empty())
        platform::Log::Warning("storage: " + why);
    game::ServicesStartup::LoadSettings();
    for (auto& [flag, value] : o.serviceFlags) {
        game::DeploymentSettings::Instance().ApplyFlag(flag, value, error);
        if (!error.empty()) {
            Fail(error);
            return false;
        }
    }
    try {
        content::RegisterContent();
        app::SetTableCounts(game::LoadAllTables());
        if (o.crowd > 0 && r.level) {
            // As the native frame benchmark: exactly this many ground animals, no companions.
            for (auto& row : game::MyData::myenemydatas) {
                row.big = false;
                if (row.bird) row.atk = 1000;
            }
            game::MySceneData& level = game::MyData::GetSceneDataByID(*r.level);
            level.count = o.crowd;
            level.atkMax = 100;
        }
        if (!o.headless) platform::Audio::OpenDevice();
        content::BuildStartScene();
        if (std::string bad = app::CheckBattleWeapon(o); !bad.empty()) {
            Fail(bad);
            return false;
        }
        if (!o.headless) {
            r.backend = platform::web::CreateWebGlBackend();
            platform::WindowOptions wo;
            if (r.replay) {
                // The recorded screen: its pointer positions and view rays mean that size.
                wo.width = r.replay->width;
                wo.height = r.replay->height;
                wo.resizable = false;
            }
            if (!r.backend->Open(wo, error)) {
                Fail("cannot use the page's canvas: " + error);
                return false;
            }
            content::EnsureMenuCamera();
            r.dresser = platform::GameObject::FindObjectOfType<content::LevelDresser>();
            if (!r.dresser)
                r.dresser =
                    platform::GameObject::CreateIn(platform::SceneManager::PersistentScene(), "Level Dresser")
                        ->AddComponent<content::LevelDresser>();
        }
        if (r.scripted) {
            // As the headless runner: the level first, then the play button, then the frames.
            if (r.level && !content::ShowLevel(*r.level, error)) {
                Fail(error);
                return false;
            }
            if (o.battle) content::PressPlay(app::BattleWeapon(o));
            if (o.autoplay) r.bot.emplace(app::BotSeed(app::RunSeed(o)), *app::PlayerBot::Profile(o.bot));
        } else if (o.level && *o.level > 0 && *o.level != game::GameManager::Instance().nowLevel &&
                   !content::ShowLevel(*o.level, error)) {
            Fail(error);
            return false;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    platform::web::WebPage::OnVisibility(&OnVisibility);
    r.startNow = r.lastNow = platform::web::WebLoop::NowMs();
    return true;
}

// One engine frame of `dt` seconds, timed for the benchmark. A replay or the bot feeds this
// frame's pointer events first, as the headless runner does.
void Step(Run& r, float dt) {
    if (r.replay || r.bot) {
        platform::Input::Feed::BeginFrame();
        std::vector<app::InputEvent> events;
        if (r.bot) {
            events = r.bot->Decide(r.view, r.frames);
        } else {
            app::TakeEvents(*r.replay, r.frames, r.nextEvent, events);
        }
        for (const app::InputEvent& e : events) app::Feed(e);
    }
    const double t0 = platform::web::WebLoop::NowMs();
    platform::Engine::Instance().Frame(dt);
    if (r.bench) r.logicMs.push_back(platform::web::WebLoop::NowMs() - t0);
    if (r.bot) r.view = app::Look();
    ++r.frames;
}

bool Finished(Run& r) {
    if (r.options.battle && (r.result = content::BattleResult()) != "") return true;
    if (r.targetFrames > 0 && r.frames >= r.targetFrames) return true;
    return false;
}

void EndRun(Run& r) {
    auto& engine = platform::Engine::Instance();
    engine.SendApplicationQuit();  // the quit save
    platform::FileWriteQueue::Flush();
    nlohmann::json summary = app::RunSummary(r.options, r.result, r.replay.has_value(), r.level);
    if (r.bench) summary["logicMs"] = Spread(r.logicMs);
    r.summary = std::move(summary);
    platform::web::WebStore::MarkDirty();  // whatever the quit wrote goes to the store
    platform::web::WebStore::SyncNow();
    r.savingSince = platform::web::WebLoop::NowMs();
    r.stage = Stage::Saving;
    // The run's result is known and its save is written; the store may still be syncing.
    std::cout << "TRAILSCOPE_END " << (r.result.empty() ? "time" : r.result) << std::endl;
}

// The player hears once a page load that their progress will not outlive the page.
void TellIfStoreFails(Run& r) {
    if (r.toldStoreFails || !platform::web::WebStore::Failing()) return;
    r.toldStoreFails = true;
    const std::string text = game::mTextAdd::Local(kStoreFailsText, kStoreFailsEnglish);
    platform::Log::Warning("storage: told the player \"" + text + "\"");
    game::EventCenter::Broadcast(game::EventTypeEnum::ShowTips, text);
}

// The loading screen's bar while packs arrive before the game starts (the page reads the
// "(done/total)" the way it reads the preloaded data's).
void ShowPackProgress(const std::vector<std::string>& packs) {
    uint64_t total = 0;
    for (const auto& p : platform::AssetPacks::Packs())
        if (std::find(packs.begin(), packs.end(), p.name) != packs.end()) total += p.bytes;
    const double done = static_cast<double>(total) * platform::AssetPacks::Share(packs);
    EM_ASM(
        {
            if (Module.setStatus) Module.setStatus('Downloading data... (' + $0 + '/' + $1 + ')');
        },
        done, static_cast<double>(total));
}

std::vector<std::string> AllPacks() {
    std::vector<std::string> out;
    for (const auto& p : platform::AssetPacks::Packs()) out.push_back(p.name);
    return out;
}

void Frame() {
    Run& r = TheRun();
    try {
        switch (r.stage) {
            case Stage::LoadingStore:
                // The save must be in place before anything reads it.
                if (!platform::web::WebStore::Loaded()) return;
                platform::AssetPacks::Load();
                // A scripted run is the native runner's run: every file in place before it starts.
                if (r.scripted) platform::AssetPacks::RequestAll();
                r.stage = Stage::LoadingPacks;
                [[fallthrough]];
            case Stage::LoadingPacks:
                if (r.scripted) {
                    const std::vector<std::string> all = AllPacks();
                    if (std::string why = platform::AssetPacks::Failure(all); !why.empty()) {
                        Fail("the game's files did not arrive: " + why);
                        return;
                    }
                    if (!platform::AssetPacks::AllReady(all)) {
                        ShowPackProgress(all);
                        return;
                    }
                }
                if (!StartUp(r)) return;
                r.stage = Stage::Running;
                return;
            case Stage::Saving:
                platform::web::WebStore::Tick();
                TellIfStoreFails(r);
                if (!platform::web::WebStore::Idle()) {
                    // A store that neither works nor fails in time does not hold the run's end.
                    if (platform::web::WebLoop::NowMs() - r.savingSince < kSaveWaitMs) return;
                    platform::Log::Warning("storage: the last sync did not end within " +
                                           std::to_string(static_cast<int>(kSaveWaitMs / 1000)) +
                                           " s; ending the run without it");
                }
                std::cout << "TRAILSCOPE_SUMMARY " << r.summary.dump() << std::endl;
                if (r.bench) {
                    const double seconds = (platform::web::WebLoop::NowMs() - r.startNow) / 1000.0;
                    nlohmann::json b;
                    b["frames"] = r.frames;
                    b["drawn"] = r.drawn;
                    b["seconds"] = std::round(seconds * 1000.0) / 1000.0;
                    b["fps"] =
                        seconds > 0 ? std::round(10.0 * static_cast<double>(r.drawn) / seconds) / 10.0 : 0.0;
                    b["logicMs"] = r.summary["logicMs"];
                    if (r.backend) {
                        // The last drawn frame's budget: what the renderer drew.
                        const platform::RenderStats st = r.backend->stats();
                        b["triangles"] = st.triangles;
                        b["drawCalls"] = st.drawCalls;
                        b["textureBytes"] = st.textureBytes;
                    }
                    std::cout << "TRAILSCOPE_BENCH " << b.dump() << std::endl;
                }
                r.stage = Stage::Done;
                platform::web::WebLoop::Stop();
                return;
            case Stage::Done:
                return;
            case Stage::Running:
                break;
        }

        const double now = platform::web::WebLoop::NowMs();
        const float wallDt = static_cast<float>((now - r.lastNow) / 1000.0);
        r.lastNow = now;
        if (r.backend) r.backend->PumpEvents();

        if (!r.scripted) {
            // Under the page's turn-the-phone prompt the game holds still, as when hidden.
            if (!platform::web::WebPage::Covered()) Step(r, wallDt);
            // Nothing has loaded a level yet: the player's level, or the one asked for.
            if (!r.levelAsked && !platform::SceneManager::LevelScene()) {
                std::string error;
                const int level = CurrentLevel(r.options.level.value_or(0));
                // A player further on than level 1 waits for that level's files on a first visit.
                const auto packs = platform::AssetPacks::ForScene(content::LevelSceneName(level));
                if (!platform::AssetPacks::AllReady(packs)) {
                    for (const auto& p : packs) platform::AssetPacks::Request(p);
                    if (std::string why = platform::AssetPacks::Failure(packs); !why.empty()) {
                        Fail("the level's files did not arrive: " + why);
                        return;
                    }
                    ShowPackProgress(packs);
                    return;
                }
                game::GameManager::Instance().SetNowLevel(level);
                if (!platform::SceneManager::LoadScene(content::LevelSceneName(level), error)) {
                    Fail(error);
                    return;
                }
            }
            r.levelAsked = true;
        } else {
            const bool budgeted = r.fast || !r.backend;
            for (int i = 0;; ++i) {
                if (i > 0) platform::Input::Feed::BeginFrame();
                Step(r, static_cast<float>(kFixedStep));
                if (Finished(r)) {
                    EndRun(r);
                    break;
                }
                if (!budgeted || platform::web::WebLoop::NowMs() - now > kFastBudgetMs) break;
            }
        }
        platform::web::WebStore::Tick();
        TellIfStoreFails(r);
        if (!r.backend) return;

        // Nothing is shown before the level is in place and dressed.
        if (!r.ready) {
            auto* level = platform::SceneManager::LevelScene();
            if ((!level || !r.dresser->Dressed()) && ++r.waitedForLevel < 600) return;
        }
        r.backend->Render();
        ++r.drawn;
        if (!r.ready) {
            r.ready = true;
            std::cout << "TRAILSCOPE_READY" << std::endl;
            // The other levels' files and the sounds not needed yet come now, behind the menu.
            platform::AssetPacks::RequestAll();
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Run& r = TheRun();
    // The browser's own flags; the rest are the command line's.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--bench")
            r.bench = true;
        else if (a == "--fast")
            r.fast = true;
        else
            args.push_back(std::move(a));
    }
    // The page always runs the game itself; the runner's flags that need a headless run are the
    // page's too (it draws as it goes unless --headless is asked for).
    const auto given = [&](const char* flag) {
        return std::find(args.begin(), args.end(), flag) != args.end();
    };
    const bool draw = !given("--headless");
    if (given("--record")) {
        Fail("flag --record: a page has no file to write the recording to; record with the native runner");
        return 2;
    }
    std::vector<std::string> parsed = args;
    if (draw && (given("--replay") || given("--autoplay"))) parsed.push_back("--headless");
    std::string error;
    auto options = app::ParseOptions(parsed, error);
    if (!options) {
        Fail(error);
        return 2;
    }
    if (options->help) {
        std::cout << app::HelpText();
        return 0;
    }
    options->headless = !draw;
    // A replay file is read whole before any start-up work: a bad one is refused naming its line.
    if (!options->replay.empty()) {
        r.replay = app::LoadReplayRun(*options, error);
        if (!r.replay) {
            Fail(error);
            return 2;
        }
    }
    r.options = *options;
    r.scripted = given("--seconds") || options->battle || options->frames > 0 || r.replay;
    if (r.scripted) {
        r.level = app::RunLevel(*options);
        // --frames counts engine frames; otherwise --seconds of game time (60 unless given).
        r.targetFrames = options->frames > 0 ? options->frames : std::lround(options->seconds / kFixedStep);
    }
    platform::Paths::SetPersistentDataPath(options->dataDir.empty() ? "/data" : options->dataDir);
    platform::Paths::SetAssetsPath(options->assetsDir.empty() ? "/assets" : options->assetsDir);
    platform::web::WebStore::Load(platform::Paths::PersistentDataPath());
    platform::web::UseBrowserPackFetch();
    // The browser calls Frame once per display frame from here on.
    platform::web::WebLoop::Run(&Frame);
}
