/*
 * Simulates a rewarded-video SDK on one static state and a queue of delayed closures. Requests
 * change flags at once and queue their answer; Tick, hooked into the engine's frame, ages the
 * queue by real time and runs what is due, so handlers are called from Tick and not from inside
 * the request. The order is initialise, load, show: a load before initialisation is dropped, and a
 * show needs the same unit to be ready. Nothing here locks, so calls belong on the thread that
 * runs Tick.
 */
#include "platform/sdk/AdMediation.h"

#include <memory>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

struct Pending {
    float remaining;  // seconds of real time
    std::function<void()> fn;
};

struct State {
    AdMediation::Simulation settings;
    AdMediation::Callbacks callbacks;
    AdMediation::Presenter presenter;
    std::string sdkKey;
    bool initialising = false, initialized = false;
    bool consent = false;
    bool loading = false, ready = false, showing = false;
    std::string readyUnit;
    int loadRequests = 0;
    int generation = 0;  // bumped by Reset so that old deliveries fall away
    std::vector<Pending> pending;
    // Result of AddInputHook; 0 means Tick is not registered yet.
    int hook = 0;
};

State& S() {
    static State s;
    return s;
}

// Each frame, before anything else runs: deliveries whose time has come, in the order queued.
void Tick() {
    State& s = S();
    const float dt = Time::unscaledDeltaTime();
    // Due closures leave the queue before the first one runs, since a callback may call After and
    // grow `pending` in the middle of the walk. Whatever it queues, even with 0 seconds, waits for
    // the next Tick. With frames of 0.25 s, a 1.5 s load is due on the sixth.
    std::vector<std::function<void()>> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        it->remaining -= dt;
        if (it->remaining <= 0) {
            due.push_back(std::move(it->fn));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    const int gen = s.generation;
    for (auto& fn : due) {
        // Reset empties `pending` but cannot reach closures already moved to `due`; the changed
        // generation stops those.
        if (S().generation != gen) break;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("ad SDK callback: ") + e.what());
        }
    }
}

void After(float seconds, std::function<void()> fn) {
    State& s = S();
    if (!s.hook) s.hook = Engine::Instance().AddInputHook(Tick);
    s.pending.push_back({seconds, std::move(fn)});
}

template <class F, class... A>
void Call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

void Finish(const std::string& unit, bool watched) {
    // Delivered on the next frame: reward first, then hidden.
    After(0, [unit, watched] {
        State& s = S();
        // Cleared before the callbacks, so a handler already sees IsShowing() as false.
        s.showing = false;
        if (watched) Call(s.callbacks.onRewardedAdReceivedReward, unit, std::string("coins"), 1);
        Call(S().callbacks.onRewardedAdHidden, unit);
    });
}

}  // namespace

AdMediation::Simulation& AdMediation::Settings() { return S().settings; }
AdMediation::Callbacks& AdMediation::Events() { return S().callbacks; }
void AdMediation::SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }

void AdMediation::SetSdkKey(const std::string& key) { S().sdkKey = key; }

void AdMediation::InitializeSdk() {
    State& s = S();
    if (s.initialising || s.initialized) return;
    s.initialising = true;
    Log::Info("ad SDK (simulated, no ad network in this build): initialising");
    After(s.settings.initSeconds, [] {
        State& st = S();
        st.initialising = false;
        // Set before the callback: a handler that loads a video straight away would otherwise be
        // turned away.
        st.initialized = true;
        SdkConfiguration c;
        c.consentDialogState = st.settings.consent;
        Call(st.callbacks.onSdkInitialized, c);
    });
}

bool AdMediation::IsInitialized() { return S().initialized; }
void AdMediation::SetIsAgeRestrictedUser(bool) {}
void AdMediation::SetDoNotSell(bool) {}
void AdMediation::SetHasUserConsent(bool consent) { S().consent = consent; }
bool AdMediation::HasUserConsent() { return S().consent; }

void AdMediation::LoadRewardedAd(const std::string& unit) {
    State& s = S();
    ++s.loadRequests;
    // A dropped request is still counted above but gets no callback. Both flags are shared by all
    // units, so a second unit also waits while the first is loading or ready.
    if (!s.initialized || s.loading || s.ready) return;  // one video per unit at a time
    s.loading = true;
    // `loading` stays set, so later loads are dropped as well until Reset.
    if (s.settings.fill == Fill::None) return;  // the network never answers
    After(s.settings.loadSeconds, [unit] {
        State& st = S();
        // Cleared first, so a failure handler can ask for the next load from inside its callback.
        st.loading = false;
        if (st.settings.fill == Fill::FailLoads) {
            Call(st.callbacks.onRewardedAdLoadFailed, unit, st.settings.loadErrorCode);
            return;
        }
        st.ready = true;
        st.readyUnit = unit;
        Call(st.callbacks.onRewardedAdLoaded, unit);
    });
}

bool AdMediation::IsRewardedAdReady(const std::string& unit) { return S().ready && S().readyUnit == unit; }
bool AdMediation::IsShowing() { return S().showing; }
int AdMediation::LoadRequests() { return S().loadRequests; }

void AdMediation::ShowRewardedAd(const std::string& unit) {
    State& s = S();
    if (s.showing) return;
    if (!IsRewardedAdReady(unit) || s.settings.fill == Fill::FailShows) {
        // Read before `ready` is cleared below, which would turn a refused show of a loaded video
        // into -24.
        const int code = IsRewardedAdReady(unit) ? s.settings.showErrorCode : -24;
        s.ready = false;  // a video that failed to present is spent
        After(0, [unit, code] { Call(S().callbacks.onRewardedAdFailedToDisplay, unit, code); });
        return;
    }
    s.ready = false;
    s.showing = true;
    const float seconds = s.settings.videoSeconds;
    const int gen = s.generation;
    After(0, [unit, seconds, gen] {
        Call(S().callbacks.onRewardedAdDisplayed, unit);
        // The displayed handler may have called Reset; then no card may open for the old run.
        if (S().generation != gen || !S().showing) return;
        // Held by pointer because std::function copies `done`; all copies must see the same flag.
        auto closed = std::make_shared<bool>(false);
        auto done = [unit, closed, gen](bool watched) {
            if (*closed || S().generation != gen) return;  // a card closes once
            *closed = true;
            Finish(unit, watched);
        };
        const bool shown = S().presenter && S().presenter(seconds, done);
        // With no presenter, or one that declined, a timer closes the video as watched to the end.
        if (!shown) After(seconds, [done] { done(true); });
    });
}

void AdMediation::Reset() {
    State& s = S();
    const int hook = s.hook, gen = s.generation;
    Presenter keep = std::move(s.presenter);
    s = State();
    // Without the old hook, the next After would register Tick again and the queue would age twice
    // per frame.
    s.hook = hook;
    s.generation = gen + 1;
    s.presenter = std::move(keep);  // the presenter is part of the build, not of a run
}

}  // namespace platform
