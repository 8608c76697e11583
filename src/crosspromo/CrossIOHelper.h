#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace game {

// File helpers of the cross-promotion cache.
class CrossIOHelper {
public:
    // Writes the JSON text, replacing the file atomically (a crash leaves the old or the new file).
    static bool SetData(const std::string& fileName, const nlohmann::ordered_json& object);
    // The parsed file. None for an empty file; none with `error` set for a missing, unreadable
    // or malformed one.
    static std::optional<nlohmann::json> GetData(const std::string& fileName, std::string* error = nullptr);
    static bool IsFileExists(const std::string& fileName);
    static bool IsDirectoryExists(const std::string& fileName);
    static bool CreateFile(const std::string& fileName, const std::string& content);
    static bool CreateDirectory(const std::string& fileName);
};

}  // namespace game
