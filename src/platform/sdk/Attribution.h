#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// Attribution event tracking. This build has no vendor SDK: each event goes to the developer
// log and is appended as one JSON line to <data>/Attribution/events.jsonl, so what would have
// been reported can be checked.
class Attribution {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static void TrackEvent(const std::string& token, const Parameters& callbackParameters);
    // The file the events go to.
    static std::string EventFile();
};

}  // namespace platform
