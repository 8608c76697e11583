#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whole-file reads and crash-safe writes. Every operation reports failure through its result and
// an optional error text naming the path and the system's reason; nothing throws.
class File {
public:
    static bool Exists(const std::string& path);     // a regular file (or a link to one)
    static bool IsPresent(const std::string& path);  // anything at all at that path

    // The file's bytes, or none (and *error set) when it cannot be read.
    static std::optional<std::string> ReadAllText(const std::string& path, std::string* error = nullptr);

    // Replaces the file atomically: the bytes go to a temporary file beside it (TempPathFor), are
    // flushed to disk, the temporary is renamed over the target and the folder is flushed. A crash
    // at any moment leaves either the old file or the new one. On failure the old file is intact
    // and the temporary is removed.
    static bool WriteAllTextAtomic(const std::string& path, std::string_view data,
                                   std::string* error = nullptr);
    static std::string TempPathFor(const std::string& path);

    static bool Move(const std::string& from, const std::string& to, std::string* error = nullptr);
    static bool Delete(const std::string& path, std::string* error = nullptr);
};

}  // namespace platform
