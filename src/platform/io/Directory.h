#pragma once
#include <string>

namespace platform {

class Directory {
public:
    static bool Exists(const std::string& path);
    // Creates the folder and any missing parents, each flushed into its parent so it survives a
    // power cut; true when it exists afterwards.
    static bool Create(const std::string& path, std::string* error = nullptr);
    // Flushes the folder's entries to the disk (after a rename or a new entry in it). Some file
    // systems refuse fsync on folders; that is no failure of the change itself.
    static void Sync(const std::string& path);
    // The folder part of a path ("a/b/c" -> "a/b", "c" -> ".").
    static std::string ParentOf(const std::string& path);
};

}  // namespace platform
