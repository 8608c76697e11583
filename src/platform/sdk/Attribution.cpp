/*
 * Turns each event into one compact JSON object, writes it to the log and appends the same text as
 * a line to the event file.
 */
#include "platform/sdk/Attribution.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/io/Directory.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"

namespace platform {

std::string Attribution::EventFile() { return Paths::PersistentDataPath() + "/Attribution/events.jsonl"; }

void Attribution::TrackEvent(const std::string& token, const Parameters& callbackParameters) {
    nlohmann::ordered_json line;
    line["time"] =
        std::chrono::duration_cast<std::chrono::seconds>(WallClock::Now().time_since_epoch()).count();
    line["token"] = token;
    auto params = nlohmann::ordered_json::array();
    // Pairs go in as two-element arrays, not object members, so order and repeated keys survive:
    // [["a","1"],["a","2"]].
    for (const auto& [k, v] : callbackParameters) params.push_back({k, v});
    line["params"] = params;
    // Invalid UTF-8 is replaced; the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Log::Info("attribution event " + text);

    // Shared by all calls, so lines from two threads can't mix in the file.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string file = EventFile();
    Directory::Create(Directory::ParentOf(file));
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << text << '\n';
    if (!out) Log::Error("cannot append to " + file);
}

}  // namespace platform
