/*
 * Keeps started coroutines in a list and resumes each one once the wait stored in its promise is
 * met. The SetWait functions write that wait, Tick asks Ready about it in one of three phases, and
 * Resume runs the coroutine to its next suspension or passes it to Finish. A finished entry keeps
 * its slot with an empty handle until the tick ends and Compact runs, so indices hold while
 * routines start and stop one another. The ids in live_ tell which routines are still unfinished.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

namespace detail {
void SetWaitSeconds(WaitState& w, float seconds, bool realtime) {
    w.kind = realtime ? WaitKind::SecondsRealtime : WaitKind::Seconds;
    w.until = (realtime ? Time::unscaledTime() : Time::time()) + static_cast<double>(seconds);
}
// Ready needs a frame count greater than the stored one, so a wait set during frame 7 stores 7 and
// holds until frame 8.
void SetWaitNextFrame(WaitState& w) {
    w.kind = WaitKind::NextFrame;
    // Asked between frames, the next frame to run is the next one.
    w.frame = Time::inFrame() ? Time::frameCount() : Time::frameCount() - 1;
}
void SetWaitEndOfFrame(WaitState& w) {
    w.kind = WaitKind::EndOfFrame;
    // TickEndOfFrame raises the counter before it ticks, so a wait stamped 4 during Update is met
    // at 5 in the same frame, while one set inside that end phase is stamped 5 and waits for the
    // next.
    w.stamp = RoutineScheduler::Instance().endCounter();
}
void SetWaitFixedStep(WaitState& w) {
    w.kind = WaitKind::FixedStep;
    w.stamp = RoutineScheduler::Instance().fixedCounter();
}
uint64_t StartChild(Routine&& child) { return RoutineScheduler::Instance().StartChild(std::move(child)); }
}  // namespace detail

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler s;
    return s;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
    // Release hands over the coroutine frame; from here the entry owns it, and Finish or Clear
    // destroys it.
    Routine::Handle h = r.Release();
    if (!h) return {};
    uint64_t id = nextId_++;
    entries_.push_back(Entry{id, owner, h});
    live_.insert(id);
    if (owner) owner->routineCount_++;
    size_t index = entries_.size() - 1;
    entries_[index].lastTick = tick_;
    if (!Resume(index)) return {};
    return RoutineHandle{id};
}

// The child takes the owner of the routine being resumed, so StopAll on that component ends both.
uint64_t RoutineScheduler::StartChild(Routine&& child) { return Start(currentOwner_, std::move(child)).id; }

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h || !live_.count(h.id)) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id != h.id || !entries_[i].handle) continue;
        // A routine that stops itself is still executing, so its frame cannot be destroyed yet;
        // Resume sees the flag at the next suspension and finishes it.
        if (entries_[i].running)
            entries_[i].stopRequested = true;
        else
            Finish(i);
        return;
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.owner != owner || !e.handle) continue;
        if (e.running)
            e.stopRequested = true;
        else
            Finish(i);
    }
}

void RoutineScheduler::Finish(size_t index) {
    Entry& e = entries_[index];
    if (e.handle) e.handle.destroy();
    e.handle = {};
    live_.erase(e.id);
    // StopAll skips its scan when this count is zero, so it must match the increment in Start.
    if (e.owner) e.owner->routineCount_--;
    dirty_ = true;
}

bool RoutineScheduler::Resume(size_t index) {
    // Resumes nest when a routine starts another, so the outer owner is saved here and put back
    // afterwards.
    Component* previousOwner = currentOwner_;
    Routine::Handle h = entries_[index].handle;
    Component* owner = entries_[index].owner;
    currentOwner_ = owner;
    entries_[index].running = true;
    h.promise().wait.kind = detail::WaitKind::None;
    h.resume();
    currentOwner_ = previousOwner;
    // `entries_` may have grown while the routine ran; re-index.
    Entry& e = entries_[index];
    e.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            std::string who =
                owner && owner->gameObject() ? owner->gameObject()->name : std::string("<none>");
            Log::Error("routine of " + who + " failed: " + ex.what());
        } catch (...) {
            std::string who =
                owner && owner->gameObject() ? owner->gameObject()->name : std::string("<none>");
            Log::Error("routine of " + who + " failed with an unknown error");
        }
        Finish(index);
        return false;
    }
    if (h.done() || e.stopRequested) {
        Finish(index);
        return false;
    }
    return true;
}

bool RoutineScheduler::Ready(const Entry& e, Phase phase) const {
    const detail::WaitState& w = e.handle.promise().wait;
    switch (w.kind) {
        case detail::WaitKind::None:
            return phase == Phase::Update;
        case detail::WaitKind::NextFrame:
            return phase == Phase::Update && Time::frameCount() > w.frame;
        case detail::WaitKind::Seconds:
            return phase == Phase::Update && Time::time() >= w.until;
        case detail::WaitKind::SecondsRealtime:
            return phase == Phase::Update && Time::unscaledTime() >= w.until;
        case detail::WaitKind::EndOfFrame:
            return phase == Phase::EndOfFrame && endCounter_ > w.stamp;
        case detail::WaitKind::FixedStep:
            return phase == Phase::Fixed && fixedCounter_ > w.stamp;
        case detail::WaitKind::Condition:
            return phase == Phase::Update && (!w.condition || w.condition());
        case detail::WaitKind::Child:
            // A child is done once its id leaves live_, whether it finished, failed or was
            // stopped. A child started by its parent sits after it in the list, so when it ends in
            // an Update tick the parent resumes in the next one.
            return phase == Phase::Update && !live_.count(w.child);
    }
    return false;
}

void RoutineScheduler::Tick(Phase phase) {
    ++tick_;
    // Entries added during the pass lie beyond n and wait for a later tick.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.lastTick == tick_) continue;
        bool ready;
        try {
            ready = Ready(e, phase);
        } catch (const std::exception& ex) {
            Log::Error(std::string("routine condition failed: ") + ex.what());
            Finish(i);
            continue;
        }
        if (!ready) continue;
        entries_[i].lastTick = tick_;
        Resume(i);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!dirty_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
    dirty_ = false;
}

void RoutineScheduler::TickFixed() {
    ++fixedCounter_;
    Tick(Phase::Fixed);
}
void RoutineScheduler::TickUpdate() { Tick(Phase::Update); }
void RoutineScheduler::TickEndOfFrame() {
    ++endCounter_;
    Tick(Phase::EndOfFrame);
}

void RoutineScheduler::Clear() {
    // Owners are gone or going by now (engine reset): only the frames are freed here.
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    // The id counter is not reset, so a handle taken before the clear cannot match a routine
    // started after it.
    entries_.clear();
    live_.clear();
    fixedCounter_ = endCounter_ = 0;
    dirty_ = false;
}

}  // namespace platform
