#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <unordered_set>
#include <vector>

#include "platform/routine/Routine.h"

namespace platform {

class Component;

// Runs every started routine on the main thread at the points of the frame its awaitable names.
class RoutineScheduler {
public:
    static RoutineScheduler& Instance();

    // Runs `r` at once up to its first wait. Returns an empty handle when it finished right away.
    RoutineHandle Start(Component* owner, Routine r);
    void Stop(RoutineHandle h);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle h) const { return live_.count(h.id) != 0; }
    size_t Count() const { return live_.size(); }

    void TickFixed();
    void TickUpdate();
    void TickEndOfFrame();
    void Clear();

    // Used by the awaitables.
    uint64_t fixedCounter() const { return fixedCounter_; }
    uint64_t endCounter() const { return endCounter_; }
    uint64_t StartChild(Routine&& child);

private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool stopRequested = false;
        bool running = false;
        // What it waits on since it last suspended (`wait`), so a tick passes over the routines
        // it cannot wake without touching their frames.
        bool waiting = false;
        detail::WaitState wait;  // a copy of the frame's, taken as it suspended
    };
    enum class Phase { Fixed, Update, EndOfFrame };

    void Tick(Phase phase);
    void TakeClock();  // fills detail::gRoutineClock for the routines about to run
    bool Ready(const Entry& e, Phase phase) const;
    // Resumes the entry at `index`; false when it ended (finished, failed or stopped).
    bool Resume(size_t index);
    void Finish(size_t index);
    static void ReportFailure(const Component* owner, const std::exception_ptr& error);
    void Compact();

    std::vector<Entry> entries_;
    std::unordered_set<uint64_t> live_;
    uint64_t nextId_ = 1;
    uint64_t fixedCounter_ = 0;
    uint64_t endCounter_ = 0;
    Component* currentOwner_ = nullptr;
    int tickFrame_ = 0;  // the frame count during a tick
    // How many routines wait on each kind: a fixed step or the end of a frame with none waiting
    // for it has nothing to resume.
    size_t waitingFor_[8] = {};
    bool dirty_ = false;
};

}  // namespace platform
