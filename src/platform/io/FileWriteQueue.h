#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// One background thread that writes files, so a frame never waits for the disk. Each path holds
// at most one waiting write and a newer one replaces it: only the newest contents matter. Writes
// go through File::WriteAllTextAtomic, so a crash at any moment leaves the old file or the new.
class FileWriteQueue {
public:
    // Makes the bytes to store, on the worker; none (and *error set) when they cannot be made.
    using Encode = std::function<std::optional<std::string>(std::string* error)>;
    // Called on the worker with the reason when a write fails.
    using OnFailure = std::function<void(const std::string& error)>;

    // Queues a write of `path`, replacing one still waiting for the same path.
    static void Put(const std::string& path, Encode encode, OnFailure onFailure = {});
    // Waits until every queued write is done. False when a write done since the last Flush failed.
    static bool Flush();
    // Writes finished (successful or not) since the process started; tests use it.
    static uint64_t WritesDone();
};

}  // namespace platform
