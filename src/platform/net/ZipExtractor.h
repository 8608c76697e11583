#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Unpacks a zip archive safely: every entry must stay inside the target folder (no absolute
// names, no "..", no symbolic links) and the archive may not unpack to more than the bounds.
// The archive is unpacked into a staging folder first and renamed to the target only when every
// entry was written, so a target folder that exists is always complete.
class ZipExtractor {
public:
    struct Limits {
        uint64_t maxTotalBytes = 512ull << 20;
        uint64_t maxEntries = 100000;
    };
    struct Result {
        bool ok = false;
        std::string error;  // what was refused or failed, naming the entry
        uint64_t files = 0;
        uint64_t bytes = 0;
    };

    // `stagingDir` (empty: "<target>.partial") is where the entries go before the rename; it must
    // be on the same file system as the target.
    static Result Extract(const std::string& archivePath, const std::string& targetDir, const Limits& limits,
                          const std::string& stagingDir = {});
    static Result Extract(const std::string& archivePath, const std::string& targetDir) {
        return Extract(archivePath, targetDir, Limits{});
    }

    // True when `name` is a relative path whose parts are neither empty-rooted nor "..".
    static bool IsSafeEntryName(const std::string& name);
};

}  // namespace platform
