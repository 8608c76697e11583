#pragma once
#include <string>

namespace platform {

class Directory {
public:
    static bool Exists(const std::string& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool Create(const std::string& path, std::string* error = nullptr);
    // The folder part of a path ("a/b/c" -> "a/b", "c" -> ".").
    static std::string ParentOf(const std::string& path);
};

}  // namespace platform
