#pragma once
#include <cstddef>
#include <cstdint>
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
        uint64_t lastTick = 0;
    };
    enum class Phase { Fixed, Update, EndOfFrame };

    void Tick(Phase phase);
    bool Ready(const Entry& e, Phase phase) const;
    // Resumes the entry at `index`; false when it ended (finished, failed or stopped).
    bool Resume(size_t index);
    void Finish(size_t index);
    void Compact();

    std::vector<Entry> entries_;
    std::unordered_set<uint64_t> live_;
    uint64_t nextId_ = 1;
    uint64_t tick_ = 1;
    uint64_t fixedCounter_ = 0;
    uint64_t endCounter_ = 0;
    Component* currentOwner_ = nullptr;
    bool dirty_ = false;
};

}  // namespace platform
