#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/net/WorkerThread.h"

namespace game {

// Unpacks one media archive on a worker thread of its own; the callback runs on that thread
// after every entry was written. A refused or damaged archive is logged and not called back.
class ZipManager {
public:
    ZipManager(std::string Name, std::string Path, std::function<void()> CallBack);
    ~ZipManager();
    ZipManager(const ZipManager&) = delete;
    ZipManager& operator=(const ZipManager&) = delete;

    bool finished() const { return finished_.load(); }

private:
    std::atomic<bool> finished_{false};
    platform::WorkerThread worker_;
};

}  // namespace game
