#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game {

// The event log client's online-time bookkeeping, stored inside the save record.
struct OnlineTimeLogdata {
    int OnlineTimeLogSendTime = 0;                          // seconds since 1970-01-01 UTC of the last upload
    int online_time_log_index = 0;                          // position of the current entry
    std::vector<std::map<std::string, int>> time_log_list;  // entries with "start" and "end"

    // "start" and "end" come first in each entry, as they are written elsewhere.
    nlohmann::ordered_json ToJson() const;
    static nlohmann::ordered_json TimeLogListToJson(const std::vector<std::map<std::string, int>>& list);
    // Throws std::runtime_error naming `where` and the member when a value has the wrong kind.
    static OnlineTimeLogdata FromJson(const nlohmann::json& value, const std::string& where);

    bool operator==(const OnlineTimeLogdata&) const = default;
};

}  // namespace game
