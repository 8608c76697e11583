/*
 * Converts the online-time log to and from JSON. Writing fixes the key order, while reading
 * accepts absent or null top-level fields and throws with the path of a value of the wrong kind.
 */
#include "data/OnlineTimeLogdata.h"

#include <stdexcept>

#include "platform/io/Json.h"

namespace game {

using platform::Json;

nlohmann::ordered_json OnlineTimeLogdata::TimeLogListToJson(
    const std::vector<std::map<std::string, int>>& list) {
    auto arr = nlohmann::ordered_json::array();
    for (const auto& entry : list) {
        nlohmann::ordered_json e = nlohmann::ordered_json::object();
        // The map iterates alphabetically, which would put "end" before "start"; ordered_json
        // keeps insertion order, so these two go in first. An entry holding end 20, id 3 and start
        // 10 is written as start, end, id.
        for (const char* key : {"start", "end"}) {
            auto it = entry.find(key);
            if (it != entry.end()) e[key] = it->second;
        }
        // The remaining keys follow in the map's alphabetical order, so no entry data is dropped.
        for (const auto& [k, v] : entry)
            if (k != "start" && k != "end") e[k] = v;
        arr.push_back(std::move(e));
    }
    return arr;
}

nlohmann::ordered_json OnlineTimeLogdata::ToJson() const {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["OnlineTimeLogSendTime"] = OnlineTimeLogSendTime;
    o["online_time_log_index"] = online_time_log_index;
    o["time_log_list"] = TimeLogListToJson(time_log_list);
    return o;
}

OnlineTimeLogdata OnlineTimeLogdata::FromJson(const nlohmann::json& value, const std::string& where) {
    if (!value.is_object())
        throw std::runtime_error(where + ": expected an object, found " + value.type_name());
    OnlineTimeLogdata d;
    // An absent or null field leaves the member at its default; the two fields below follow the
    // same rule.
    if (auto it = value.find("OnlineTimeLogSendTime"); it != value.end() && !it->is_null())
        d.OnlineTimeLogSendTime = Json::ReadInt(*it, where + ".OnlineTimeLogSendTime");
    if (auto it = value.find("online_time_log_index"); it != value.end() && !it->is_null())
        d.online_time_log_index = Json::ReadInt(*it, where + ".online_time_log_index");
    if (auto it = value.find("time_log_list"); it != value.end() && !it->is_null()) {
        const std::string w = where + ".time_log_list";
        if (!it->is_array()) throw std::runtime_error(w + ": expected a list, found " + it->type_name());
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& e = (*it)[i];
            // Builds the path for error messages: with `where` "log", the second entry is
            // "log.time_log_list[1]".
            const std::string we = w + "[" + std::to_string(i) + "]";
            if (!e.is_object()) throw std::runtime_error(we + ": expected an object, found " + e.type_name());
            std::map<std::string, int> entry;
            // Every key is kept, not just "start" and "end", and each value goes through ReadInt
            // without the null check used above.
            for (auto m = e.begin(); m != e.end(); ++m)
                entry[m.key()] = Json::ReadInt(m.value(), we + "." + m.key());
            d.time_log_list.push_back(std::move(entry));
        }
    }
    return d;
}

}  // namespace game
