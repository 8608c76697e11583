#include "app/SoakRunner.h"

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "app/BotEyes.h"
#include "app/Options.h"
#include "app/PlayerBot.h"
#include "app/Replay.h"
#include "app/StopSignals.h"
#include "app/Summary.h"
#include "battle/BattlePanel.h"
#include "battle/FailPanel.h"
#include "battle/PausePanel.h"
#include "battle/SuccessPanel.h"
#include "content/ScreenContent.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "menus/RookiePanel.h"
#include "menus/StagePanel.h"
#include "platform/input/Input.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRAILSCOPE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAILSCOPE_ASAN 1
#endif
#endif
#ifdef TRAILSCOPE_ASAN
// From the sanitizer runtime (its header is not installed everywhere).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace app {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

long long HeapInUseBytes() {
#ifdef TRAILSCOPE_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
#else
    return -1;
#endif
}

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLevelCycle = 120;  // the levels a session goes round
constexpr int kSampleEvery = 50;
constexpr int kFreeContinues = 2;  // free refills a player takes in the first levels before giving up

using game::GameManager;
using game::GameState;
using game::UIManager;

// One session: frames, the clock, the player's hands.
class Session {
public:
    explicit Session(const Options& options) : options_(options) {}

    // Runs frames until `done` holds or `seconds` of game time pass; false when it never held.
    template <class Pred>
    bool RunUntil(float seconds, Pred done, bool battle = false) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            if (done()) return true;
            if (StopRequested()) return false;
            platform::Input::Feed::BeginFrame();
            if (battle && bot_)
                for (const InputEvent& e : bot_->Decide(view_, battleFrame_)) Feed(e);
            ++battleFrame_;
            platform::Engine::Instance().Frame(kFrame);
            if (bot_) view_ = Look();
            ++frames_;
        }
        return done();
    }
    void Wait(float seconds) {
        RunUntil(seconds, [] { return false; });
    }

    // Plays one level from the level list; returns how it ended.
    std::string PlayLevel(int level, uint32_t seed);
    long frames() const { return frames_; }

private:
    bool AtMenu() const {
        auto* stage =
            dynamic_cast<game::StagePanel*>(UIManager::Instance().GetUI(game::UIPanelType::StagePanel));
        return GameManager::Instance().gameState == GameState::Menu && !(stage && stage->isLoading);
    }
    void ClosePopUps();
    std::string EndBattle(int level);

    const Options& options_;
    std::optional<PlayerBot> bot_;  // with --autoplay: a fresh one each level, from that level's seed
    BotView view_;
    long frames_ = 0;
    long battleFrame_ = 0;
};

template <class T>
T* TopAs() {
    return dynamic_cast<T*>(UIManager::Instance().Top());
}

bool Shown(const platform::Ref<platform::Button>& b) {
    return b.get() && b->gameObject()->activeInHierarchy();
}

// Offers and rankings that open over the level list after a level: closed as a player closes them.
void Session::ClosePopUps() {
    auto& ui = UIManager::Instance();
    for (int guard = 0; guard < 16; ++guard) {
        game::UIBase* top = ui.Top();
        if (!top || dynamic_cast<game::StagePanel*>(top)) return;
        ui.PopPanel(top->gameObject()->name);  // closing one may open another (an offer)
        if (ui.Top() == top) {
            platform::Log::Warning("soak: the panel " + top->gameObject()->name + " did not close");
            return;
        }
        Wait(0.3f);
    }
}

std::string Session::EndBattle(int level) {
    const std::string result = content::BattleResult();
    if (result == "Success") {
        auto* panel = static_cast<game::SuccessPanel*>(nullptr);
        RunUntil(8.f, [&] { return (panel = TopAs<game::SuccessPanel>()) && Shown(panel->btn_Get); });
        if (panel && Shown(panel->btn_Get)) panel->btn_GetClick();
    } else if (result == "Fail") {
        RunUntil(5.f, [] { return TopAs<game::FailPanel>() || TopAs<game::RookiePanel>(); });
        if (auto* rookie = TopAs<game::RookiePanel>()) {
            rookie->btn_NoClick();
            RunUntil(3.f, [] { return TopAs<game::FailPanel>() != nullptr; });
        }
        if (auto* fail = TopAs<game::FailPanel>()) {
            if (Shown(fail->btn_No))
                fail->btn_NoClick();
            else
                return "Continue";
        }
    } else if (result == "Die") {
        // Caught: the defeat panel follows the attacker's camera motion; GIVE UP, as a player
        // leaving for the list.
        RunUntil(8.f, [] {
            auto* fail = TopAs<game::FailPanel>();
            return fail && Shown(fail->btn_No);
        });
        if (auto* fail = TopAs<game::FailPanel>()) fail->btn_NoClick();
    }
    if (!RunUntil(15.f, [this] { return AtMenu(); }))
        platform::Log::Warning("soak: level " + std::to_string(level) + " did not return to the level list");
    return result;
}

std::string Session::PlayLevel(int level, uint32_t seed) {
    auto& gm = GameManager::Instance();
    if (gm.nowLevel != level) {
        std::string error;
        if (!content::ShowLevel(level, error)) throw platform::GameError(error);
        RunUntil(5.f, [this] { return AtMenu(); });
    }
    Wait(0.5f);
    if (options_.autoplay) {
        bot_.emplace(BotSeed(seed), *PlayerBot::Profile(options_.bot));
        view_ = Look();
    }
    battleFrame_ = 0;
    // PLAY again when the first press found the list still busy (a scene load that a slow machine
    // has not finished yet), as a player presses again when nothing happens.
    auto started = [] { return GameManager::Instance().gameState != GameState::Menu; };
    for (int press = 0; press < 3 && !started(); ++press) {
        if (press > 0)
            platform::Log::Warning("soak: level " + std::to_string(level) + ": PLAY pressed again");
        content::PressPlay(BattleWeapon(options_));
        RunUntil(5.f, started);
    }
    int continues = 0;
    const float cap = static_cast<float>(options_.seconds);
    std::string outcome;
    for (float left = cap; left > 0;) {
        const long before = frames_;
        RunUntil(
            left, [] { return !content::BattleResult().empty(); }, true);
        left -= static_cast<float>(frames_ - before) * kFrame;
        if (content::BattleResult().empty()) break;  // out of time
        outcome = EndBattle(level);
        if (outcome != "Continue") break;
        if (++continues > kFreeContinues) {
            outcome = "GaveUp";  // through the battle's back button below
            break;
        }
        if (auto* fail = TopAs<game::FailPanel>()) fail->btn_FreeClick();
        outcome.clear();
    }
    if (outcome.empty() || outcome == "GaveUp") {
        // Out of time (or of patience): the battle's back button, as a player leaves a level.
        if (auto* battle = game::BattlePanel::instance) {
            battle->StopOtherPop();
            if (auto* fail = TopAs<game::FailPanel>())
                UIManager::Instance().PopPanel(fail->gameObject()->name);
            battle->btn_BackClick();
            if (auto* pause = TopAs<game::PausePanel>()) pause->btn_LeaveClick();
        }
        RunUntil(15.f, [this] { return AtMenu(); });
        if (outcome.empty()) outcome = "Timeout";
    }
    Wait(1.f);  // the list settles on the next level
    ClosePopUps();
    return outcome;
}

nlohmann::json Sample(int played, double wallSeconds) {
    // The panel stack and the live component count show a session that piles up panels or objects.
    return {{"sample", played},
            {"rssKiB", ResidentKiB()},
            {"heapBytes", HeapInUseBytes()},
            {"panels", UIManager::Instance().panelStack.size()},
            {"components", platform::Engine::Instance().componentCount()},
            {"wallSeconds", wallSeconds}};
}

}  // namespace

nlohmann::json RunSoak(const Options& options, int levels, std::ostream& samples) {
    CatchStopSignals();
    const auto start = std::chrono::steady_clock::now();
    auto wall = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Session session(options);
    const int first = options.level.value_or(1);
    const uint32_t seed = options.seed.value_or(1);
    {
        std::string error;
        if (!content::ShowLevel(first, error)) throw platform::GameError(error);
    }
    session.Wait(1.f);
    nlohmann::json counts = nlohmann::json::object();
    nlohmann::json memory = nlohmann::json::array();
    memory.push_back(Sample(0, wall()));
    samples << memory.back().dump() << std::endl;
    int played = 0;
    for (; played < levels && !StopRequested(); ++played) {
        const int level = (first - 1 + played) % kLevelCycle + 1;
        const std::string outcome = session.PlayLevel(level, seed + static_cast<uint32_t>(played));
        counts[outcome] = counts.value(outcome, 0) + 1;
        if ((played + 1) % kSampleEvery == 0) {
            memory.push_back(Sample(played + 1, wall()));
            samples << memory.back().dump() << std::endl;
        }
    }
    platform::Engine::Instance().SendApplicationQuit();
    nlohmann::json summary = Summary();
    summary["soakLevels"] = played;
    summary["outcomes"] = counts;
    summary["memory"] = memory;
    summary["frames"] = session.frames();
    summary["wallSeconds"] = wall();
    return summary;
}

}  // namespace app
