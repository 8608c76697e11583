/*
 * Holds started coroutines in entries_ and resumes them as their waits are met. Start takes over a
 * coroutine and runs its first stretch; later ticks ask Ready about the entries and pass the due
 * ones to Resume, which records the next wait or calls Finish. Finish frees the coroutine but
 * leaves an empty entry behind, so indices stay valid until Compact runs after the loop. live_
 * holds the ids of unfinished routines, and waitingFor_ counts waits by kind, so a phase with no
 * takers can be skipped.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

namespace detail {
uint64_t StartChild(Routine&& child) { return RoutineScheduler::Instance().StartChild(std::move(child)); }
}  // namespace detail

void RoutineScheduler::TakeClock() {
    // Ready and the routines about to run read this snapshot, so it is refreshed before they do.
    // With frameCount() at 8, waitFrame is 8 inside a frame and 7 between frames.
    detail::RoutineClock& c = detail::gRoutineClock;
    // Asked between frames, the next frame to run is the next one.
    c.waitFrame = Time::inFrame() ? Time::frameCount() : Time::frameCount() - 1;
    c.time = Time::time();
    c.unscaledTime = Time::unscaledTime();
    c.fixedCounter = fixedCounter_;
    c.endCounter = endCounter_;
}

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler s;
    return s;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
    // The entry owns the coroutine frame from here on; Finish or Clear destroys it.
    Routine::Handle h = r.Release();
    if (!h) return {};
    uint64_t id = nextId_++;
    Entry entry;
    entry.id = id, entry.owner = owner, entry.handle = h;
    entries_.push_back(entry);
    live_.insert(id);
    if (owner) owner->routineCount_++;
    size_t index = entries_.size() - 1;
    TakeClock();  // started from anywhere: inside a fixed step, an update, between frames
    if (!Resume(index)) return {};
    return RoutineHandle{id};
}

// The child gets the owner of the routine now running, so StopAll on that component covers it too.
uint64_t RoutineScheduler::StartChild(Routine&& child) { return Start(currentOwner_, std::move(child)).id; }

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h || !live_.count(h.id)) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id != h.id || !entries_[i].handle) continue;
        // A running coroutine cannot be destroyed under itself, so it is only marked; Resume
        // finishes it when it next suspends.
        if (entries_[i].running)
            entries_[i].stopRequested = true;
        else
            Finish(i);
        return;
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    // Teardown and deactivation call this for component after component, so one with no routines
    // skips the scan.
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
    // When Resume calls this, `waiting` is already false and Resume has taken the old wait off the
    // count itself; lowering it twice would wrap the unsigned counter.
    if (e.waiting) --waitingFor_[static_cast<size_t>(e.wait.kind)];
    e.waiting = false;
    if (e.handle) e.handle.destroy();
    e.handle = {};
    live_.erase(e.id);
    if (e.owner) e.owner->routineCount_--;
    dirty_ = true;
}

void RoutineScheduler::ReportFailure(const Component* owner, const std::exception_ptr& error) {
    const std::string who = owner && owner->gameObject() ? owner->gameObject()->name : std::string("<none>");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Log::Error("routine of " + who + " failed: " + ex.what());
    } catch (...) {
        Log::Error("routine of " + who + " failed with an unknown error");
    }
}

bool RoutineScheduler::Resume(size_t index) {
    // Resumes nest when a routine starts another, so the outer owner is put back afterwards.
    Component* previousOwner = currentOwner_;
    Entry& before = entries_[index];
    Routine::Handle h = before.handle;
    Component* owner = before.owner;
    currentOwner_ = owner;
    // Counted out only if it waits on something else next (or ends): most wait on the same again.
    const bool wasWaiting = before.waiting;
    const detail::WaitKind wasKind = before.wait.kind;
    before.waiting = false;
    before.running = true;
    auto& promise = h.promise();
    // Clears the old wait; a suspension that sets none then reads as None and is due at the next
    // Update tick.
    promise.wait.kind = detail::WaitKind::None;
    h.resume();
    currentOwner_ = previousOwner;
    // `entries_` may have grown while the routine ran; re-index.
    Entry& e = entries_[index];
    e.running = false;
    if (promise.error || h.done() || e.stopRequested) [[unlikely]] {
        if (promise.error) ReportFailure(owner, promise.error);
        if (wasWaiting) --waitingFor_[static_cast<size_t>(wasKind)];
        Finish(index);
        return false;
    }
    const detail::WaitState& w = promise.wait;
    // A loop that waits on NextFrame again and again leaves the counts alone; a change from
    // NextFrame to Seconds moves one from the first count to the second.
    if (!wasWaiting || wasKind != w.kind) [[unlikely]] {
        if (wasWaiting) --waitingFor_[static_cast<size_t>(wasKind)];
        ++waitingFor_[static_cast<size_t>(w.kind)];
    }
    // Field by field, as the routine just wrote them (one wide copy would wait on those writes).
    e.wait.kind = w.kind;
    e.wait.frame = w.frame;
    std::memcpy(&e.wait.stamp, &w.stamp, sizeof w.stamp);  // whichever of the shared fields it set
    e.waiting = true;
    return true;
}

bool RoutineScheduler::Ready(const Entry& e, Phase phase) const {
    // Settled from the entry's copy of the wait: the frame is touched only to resume it.
    const detail::WaitState& w = e.wait;
    switch (w.kind) {
        case detail::WaitKind::None:
            return phase == Phase::Update;
        case detail::WaitKind::NextFrame:
            return phase == Phase::Update && tickFrame_ > w.frame;
        case detail::WaitKind::Seconds:
            return phase == Phase::Update && detail::gRoutineClock.time >= w.until;
        case detail::WaitKind::SecondsRealtime:
            return phase == Phase::Update && detail::gRoutineClock.unscaledTime >= w.until;
        case detail::WaitKind::EndOfFrame:
            // endCounter_ is raised just before the tick: a wait stamped 4 is due when the counter
            // reaches 5, while one stamped 5 during that tick holds until 6.
            return phase == Phase::EndOfFrame && endCounter_ > w.stamp;
        case detail::WaitKind::FixedStep:
            return phase == Phase::Fixed && fixedCounter_ > w.stamp;
        case detail::WaitKind::Condition:
            // A missing or empty condition counts as met, so the routine does not wait forever.
            return phase == Phase::Update && (!w.condition || !*w.condition || (*w.condition)());
        case detail::WaitKind::Child:
            // live_ loses the id however the child ended, so a failed or stopped child also
            // releases its parent.
            return phase == Phase::Update && !live_.count(w.child);
    }
    return false;
}

void RoutineScheduler::Tick(Phase phase) {
    // Fixed steps and frame ends wake only the routines waiting for them.
    if (phase == Phase::Fixed && waitingFor_[static_cast<size_t>(detail::WaitKind::FixedStep)] == 0) return;
    if (phase == Phase::EndOfFrame && waitingFor_[static_cast<size_t>(detail::WaitKind::EndOfFrame)] == 0)
        return;
    TakeClock();
    tickFrame_ = Time::frameCount();
    // Entries added during the loop have already run their first stretch in Start; they are first
    // checked in a later tick.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.handle) continue;
        bool ready;
        try {
            ready = Ready(e, phase);
        } catch (const std::exception& ex) {
            Log::Error(std::string("routine condition failed: ") + ex.what());
            Finish(i);
            continue;
        }
        if (!ready) continue;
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
    // nextId_ keeps counting across a reset, so a handle from before it cannot match a routine
    // started later.
    entries_.clear();
    live_.clear();
    for (size_t& n : waitingFor_) n = 0;
    fixedCounter_ = endCounter_ = 0;
    dirty_ = false;
}

}  // namespace platform
